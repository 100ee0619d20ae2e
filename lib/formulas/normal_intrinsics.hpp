// The normal-distribution functions of the model-description language: the error function and its
// complement, the cumulative standard normal and log-normal distributions and their densities, each
// in single and double precision, all built on one rational approximation of erfc. They check
// nothing: a statement applying LOGNORMAL or CUMLOGNORMAL checks its argument before the call.
#pragma once

namespace normal_intrinsics {
// The approximation's coefficients, held as single-precision values widened to double.
inline constexpr double c0 = static_cast<double>(1.2655122F);
inline constexpr double c1 = static_cast<double>(1.0000237F);
inline constexpr double c2 = static_cast<double>(0.37409195F);
inline constexpr double c3 = static_cast<double>(0.09678418F);
inline constexpr double c4 = static_cast<double>(0.18628806F);
inline constexpr double c5 = static_cast<double>(0.27886808F);
inline constexpr double c6 = static_cast<double>(1.135204F);
inline constexpr double c7 = static_cast<double>(1.4885159F);
inline constexpr double c8 = static_cast<double>(0.82215226F);
inline constexpr double c9 = static_cast<double>(0.17087276F);
// The normal density's factor, the single-precision value of 1/sqrt(2 pi) in every precision.
inline constexpr double d = static_cast<double>(0.39894229F);
inline constexpr double sqrt2 = 1.4142135623730951;
}  // namespace normal_intrinsics

float kverfccs(float x);    // erfc(x)
float kverfs(float x);      // erf(x) = 1 - erfc(x)
double kverfcc(double x);   // erfc(x)
double kverf(double x);     // erf(x)
double kvfcmn(double x);    // cumulative standard normal
float kvfcmns(float x);
double kvfcmln(double x);   // cumulative log-normal, of ln x
float kvfcmlns(float x);
double kvflnor(double x);   // log-normal density
float kvflnors(float x);
double kvfnor(double x);    // standard normal density
float kvfnors(float x);
