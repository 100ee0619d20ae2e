#include "formulas/normal_intrinsics.hpp"

#include <cmath>

#include "core/vz_callinfo.hpp"

using namespace normal_intrinsics;

namespace {
// erfc of x from z = |x| (the square taken of z), every step in double in the order written.
inline double erfc_core(double x, double z) {
  const double t = 1.0 / (1.0 + 0.5 * z);
  double p = c9 * t;
  p -= c8;
  p *= t;
  p += c7;
  p *= t;
  p -= c6;
  p *= t;
  p += c5;
  p *= t;
  p -= c4;
  p *= t;
  p += c3;
  p *= t;
  p += c2;
  p *= t;
  p += c1;
  p *= t;
  const double e = ((-z * z) - c0) + p;
  double r = t * std::exp(e);
  if (x < 0.0) r = 2.0 - r;
  return r;
}
// The single-precision erfc, rounded once.
inline float erfcs_core(float x) {
  return static_cast<float>(erfc_core(static_cast<double>(x), static_cast<double>(std::fabs(x))));
}
// The error functions as the distribution functions use them, without a call of their own (they
// sit in formula inner loops: one entry on the call-information stack per function called).
inline double erf_core(double x) { return 1.0 - erfc_core(x, std::fabs(x)); }
inline float erfs_core(float x) { return 1.0F - erfcs_core(x); }
}  // namespace

double kverfcc(double x) {
  VZ_ROUTINE("KVERFCC");
  return erfc_core(x, std::fabs(x));
}

float kverfccs(float x) {
  VZ_ROUTINE("KVERFCCS");
  return erfcs_core(x);
}

double kverf(double x) {
  VZ_ROUTINE("KVERF");
  return erf_core(x);
}

float kverfs(float x) {
  VZ_ROUTINE("KVERFS");
  return erfs_core(x);
}

double kvfcmn(double x) {
  VZ_ROUTINE("KVFCMN");
  const double w = x / sqrt2;
  return 0.5 * (erf_core(w) + 1.0);
}

float kvfcmns(float x) {
  VZ_ROUTINE("KVFCMNS");
  const float w = static_cast<float>(static_cast<double>(x) / sqrt2);
  const float e = erfs_core(w);
  return static_cast<float>((static_cast<double>(e) + 1.0) * 0.5);
}

double kvfcmln(double x) {
  VZ_ROUTINE("KVFCMLN");
  const double z = std::log(x);
  const double w = z / sqrt2;
  return 0.5 * (erf_core(w) + 1.0);
}

float kvfcmlns(float x) {
  VZ_ROUTINE("KVFCMLNS");
  const float z = std::log(x);
  const float w = static_cast<float>(static_cast<double>(z) / sqrt2);
  const float e = erfs_core(w);
  return 0.5F * (e + 1.0F);
}

double kvflnor(double x) {
  VZ_ROUTINE("KVFLNOR");
  const double z = std::log(x);
  return std::exp(-(z * (0.5 * z))) * d / x;
}

float kvflnors(float x) {
  VZ_ROUTINE("KVFLNORS");
  const double z = static_cast<double>(std::log(x));
  return static_cast<float>(std::exp(-(z * (0.5 * z))) * d / static_cast<double>(x));
}

double kvfnor(double x) {
  VZ_ROUTINE("KVFNOR");
  return std::exp(-((0.5 * x) * x)) * d;
}

float kvfnors(float x) {
  VZ_ROUTINE("KVFNORS");
  const float ex = std::exp(-((0.5F * x) * x));
  return static_cast<float>(static_cast<double>(ex) * d);
}
