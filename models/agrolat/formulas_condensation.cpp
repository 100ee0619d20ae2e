// Sequencers m00011 and m00012: the coefficients C00244 to C00283 that the model compiler introduced
// when it condensed the model (no KAV line), read by the condensed equations and the backsolves.
// They are built from the land and water shares, ISIRRI and a few parameters through shared terms,
// each evaluated afresh at every (g, l) from the current values, single-precision operations and
// the double-precision ones exactly where the terms say.
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"

namespace agrolat_formulas {

namespace {

using vz::generated::each;
using vz::generated::negsum;
using vz::generated::reciprocal;
using vz::generated::sum;
using I = std::int32_t;
using F = formula_frame;
using D = double;

// The shared terms at grid cell g and regime l. In the comments * + - are single-precision
// operations, (x) (+) (-) double-precision ones.
struct terms {
  vz::fview<float> c23 = c<23>(), c24 = c<24>(), c25 = c<25>(), c26 = c<26>(), c28 = c<28>(), isirri = c<2>();
  vz::fview<float> sl = c<16>(), snl = c<17>(), sw = c<18>(), sll = c<19>(), swl = c<20>(), sql = c<21>(),
                   svl = c<22>();
  vz::fview<float> c244 = c<244>(), c245 = c<245>(), c247 = c<247>(), c254 = c<254>(), c263 = c<263>();
  vz::fview<float> vcrop = c<11>();

  // K = (c23 - c24) * SHR_WinLWgl * C00244
  float K(I g, I l) const { return (c23(g, l) - c24(g)) * swl(g, l) * c244(g, l); }
  // J = K * ISIRRI, T = J - 1, E = c23 - 1
  float J(I g, I l) const { return K(g, l) * isirri(l); }
  float T(I g, I l) const { return J(g, l) - 1.0F; }
  float E(I g, I l) const { return c23(g, l) - 1.0F; }
  // F = ISIRRI * c24 - ISIRRI * c23
  float F_(I g, I l) const { return isirri(l) * c24(g) - isirri(l) * c23(g, l); }
  // H = K * F * SHR_LinLWgl + ((c23 - c24) * SHR_LinLWgl + c24)
  float H(I g, I l) const {
    return K(g, l) * F_(g, l) * sll(g, l) + ((c23(g, l) - c24(g)) * sll(g, l) + c24(g));
  }
  // A = ISIRRI * SHR_WATERgl, Z = A * c23 - A * c24
  float A(I g, I l) const { return isirri(l) * sw(g, l); }
  float Z(I g, I l) const { return A(g, l) * c23(g, l) - A(g, l) * c24(g); }
  // M = (Z * SHR_WinLWgl + A * c24) * C00244
  float M(I g, I l) const { return (Z(g, l) * swl(g, l) + A(g, l) * c24(g)) * c244(g, l); }
  // G = J * E - E, B = J * c23 - c23
  float G(I g, I l) const { return J(g, l) * E(g, l) - E(g, l); }
  float B(I g, I l) const { return J(g, l) * c23(g, l) - c23(g, l); }
  // Q = C00247 * SHR_QLANDgl, R = (1 - H) * SHR_VLANDgl * C00247
  float Q(I g, I l) const { return c247(g, l) * sql(g, l); }
  float R(I g, I l) const { return (1.0F - H(g, l)) * svl(g, l) * c247(g, l); }
  // V = SHR_NLANDgl * c23 * C00245 * E + (-SHR_NLANDgl - E * SHR_NLANDgl)
  float V(I g, I l) const {
    return snl(g, l) * c23(g, l) * c245(g, l) * E(g, l) + (-snl(g, l) - E(g, l) * snl(g, l));
  }
  // N = M * F * SHR_LinLWgl (+) (H * SHR_LANDgl + Z * SHR_LinLWgl)
  D N(I g, I l) const {
    return D(M(g, l) * F_(g, l) * sll(g, l)) + D(H(g, l) * sl(g, l) + Z(g, l) * sll(g, l));
  }
  // W = T * R (+) T * SHR_VLANDgl
  D W(I g, I l) const { return D(T(g, l) * R(g, l)) + D(T(g, l) * svl(g, l)); }
  // U = ((M * ISIRRI * E + ((-1 - A * E) - E * SHR_NLANDgl)) (+) SHR_NLANDgl * c23 * C00245 * E)
  //     (+) (G * SHR_LANDgl (-) G (x) (C00247 (x) N))
  D U(I g, I l) const {
    const float e = E(g, l);
    const float first = M(g, l) * isirri(l) * e + ((-1.0F - A(g, l) * e) - e * snl(g, l));
    const float second = snl(g, l) * c23(g, l) * c245(g, l) * e;
    const float gg = G(g, l);
    return (D(first) + D(second)) + (D(gg * sl(g, l)) - D(gg) * (D(c247(g, l)) * N(g, l)));
  }
  // Y = (SHR_NLANDgl * c23 * C00245 * c23 (+) (((B * SHR_LANDgl - A * c23) - SHR_NLANDgl * c23)
  //     (+) M * ISIRRI * c23)) (-) B (x) (C00247 (x) N)
  D Y(I g, I l) const {
    const float b = B(g, l), a = A(g, l), x = c23(g, l);
    const float first = snl(g, l) * x * c245(g, l) * x;
    const float second = (b * sl(g, l) - a * x) - snl(g, l) * x;
    const float third = M(g, l) * isirri(l) * x;
    return (D(first) + (D(second) + D(third))) - D(b) * (D(c247(g, l)) * N(g, l));
  }
  // X = B * Q (+) (T * Q * C00254) (x) Y
  D X(I g, I l) const { return D(B(g, l) * Q(g, l)) + D(T(g, l) * Q(g, l) * c254(g, l)) * Y(g, l); }
  // S = ((W (x) C00254) (x) Y (+) (R (x) B (+) B * SHR_VLANDgl)) (x) C00263
  D S(I g, I l) const {
    const float b = B(g, l);
    return ((W(g, l) * D(c254(g, l))) * Y(g, l) + (D(R(g, l)) * D(b) + D(b * svl(g, l)))) * D(c263(g, l));
  }
  // L = C00263 * VCROPgl * C00254
  float L(I g, I l) const { return c263(g, l) * vcrop(g, l) * c254(g, l); }
  // T * Q * C00254
  float TQ254(I g, I l) const { return T(g, l) * Q(g, l) * c254(g, l); }
};

// A coefficient over set 6: its value for g from a sum over set 7 (SUM or NEGSUM, formed whole
// before it is stored).
template <std::int32_t Out, class Value>
void by_cell(const formula_site& site, const formula_call& call, Value value) {
  each(site, call, out<Out>(), [&, t = terms{}](F&, I g) { return value(t, g); });
}
// A coefficient over set 6 x set 11: for each m (outer) and g (inner), the value of g at the element
// MAP_GM(g) of set 11, and 0 at every other element.
template <std::int32_t Out, class Value>
void at_market(const formula_site& site, const formula_call& call, Value value) {
  each(site, call, out<Out>(), [&, t = terms{}, map = c<3>()](F&, I g, I m) { return map(g) == m ? value(t, g, m) : 0.0; });
}

// ---- m00011 ----
constexpr formula_site s00191_site = row(191, 1202, 0, "C00244", idx::g6l7, nozd);
constexpr formula_site s00192_site = row(192, 1204, 0, "C00245", idx::g6l7, nozd);
constexpr formula_site s00193_site = row(193, 1206, 0, "C00246", idx::none, nozd);
constexpr formula_site s00194_site = row(194, 1208, 0, "C00247", idx::g6l7, nozd);
constexpr formula_site s00195_site = row(195, 1210, 0, "C00248", idx::none, nozd);
constexpr formula_site s00196_site = row(196, 1212, 0, "C00249", idx::none, nozd);
constexpr formula_site s00197_site = row(197, 1214, 0, "C00250", idx::none, nozd);
constexpr formula_site s00198_site = row(198, 1216, 0, "C00251", idx::none, nozd);
constexpr formula_site s00199_site = row(199, 1218, 0, "C00252", idx::none, nozd);
constexpr formula_site s00200_site = row(200, 1220, 0, "C00253", idx::none, nozd);
constexpr formula_site s00201_site = row(201, 1222, 0, "C00254", idx::g6l7, nozd);
constexpr formula_site s00202_site = row(202, 1224, 0, "C00255", idx::none, nozd);
constexpr formula_site s00203_site = row(203, 1226, 0, "C00256", idx::none, nozd);
constexpr formula_site s00204_site = row(204, 1228, 0, "C00257", idx::none, nozd);
constexpr formula_site s00205_site = row(205, 1230, 0, "C00258", idx::none, nozd);
constexpr formula_site s00206_site = row(206, 1232, 0, "C00259", idx::none, nozd);
constexpr formula_site s00207_site = row(207, 1234, 0, "C00260", idx::none, nozd);
constexpr formula_site s00208_site = row(208, 1236, 0, "C00261", idx::none, nozd);
constexpr formula_site s00209_site = row(209, 1238, 0, "C00262", idx::none, nozd);
constexpr formula_site s00210_site = row(210, 1240, 0, "C00263", idx::g6l7, nozd);
constexpr formula_site s00211_site = row(211, 1242, 0, "C00264", idx::none, nozd);
constexpr formula_site s00212_site = row(212, 1244, 0, "C00265", idx::none, nozd);
constexpr formula_site s00213_site = row(213, 1246, 0, "C00266", idx::none, nozd);
constexpr formula_site s00214_site = row(214, 1248, 0, "C00267", idx::none, nozd);
constexpr formula_site s00215_site = row(215, 1250, 0, "C00268", idx::none, nozd);

// C00244 = -1 / ((F * SHR_WinLWgl - c26) - ISIRRI * c24), the divisor in single precision
void s00191(const formula_call& call) {
  reciprocal(s00191_site, call, out<244>(), [t = terms{}](I g, I l) {
    return (t.F_(g, l) * t.swl(g, l) - t.c26(g, l)) - t.isirri(l) * t.c24(g);
  });
}
// C00245 = -1 / (-c23 - c28)
void s00192(const formula_call& call) {
  reciprocal(s00192_site, call, out<245>(), [t = terms{}](I g, I l) { return -t.c23(g, l) - t.c28(g, l); });
}
// C00246 = -NEGSUM(l: G * SHR_VLANDgl)
void s00193(const formula_call& call) {
  by_cell<246>(s00193_site, call, [](const terms& t, I g) { return -negsum(7, [&](I l) { return t.G(g, l) * t.svl(g, l); }); });
}
// C00247 = -1 / (c25 - H)
void s00194(const formula_call& call) {
  reciprocal(s00194_site, call, out<247>(), [t = terms{}](I g, I l) { return t.c25(g) - t.H(g, l); });
}
// C00248 = -NEGSUM(l: G * Q); C00249 = 1 (-) NEGSUM(l: Q * c25); C00250 = -NEGSUM(l: Q)
void s00195(const formula_call& call) {
  by_cell<248>(s00195_site, call, [](const terms& t, I g) { return -negsum(7, [&](I l) { return t.G(g, l) * t.Q(g, l); }); });
}
void s00196(const formula_call& call) {
  by_cell<249>(s00196_site, call, [](const terms& t, I g) { return 1.0 - negsum(7, [&](I l) { return t.Q(g, l) * t.c25(g); }); });
}
void s00197(const formula_call& call) {
  by_cell<250>(s00197_site, call, [](const terms& t, I g) { return -negsum(7, [&](I l) { return t.Q(g, l); }); });
}
// C00251 = SUM(l: G (x) R) (+) C00246; C00252 = SUM(l: R * c25); C00253 = SUM(l: R) (+) 1
void s00198(const formula_call& call) {
  by_cell<251>(s00198_site, call, [c246 = c<246>()](const terms& t, I g) {
    return sum(7, [&](I l) { return D(t.G(g, l)) * D(t.R(g, l)); }) + D(c246(g));
  });
}
void s00199(const formula_call& call) {
  by_cell<252>(s00199_site, call, [](const terms& t, I g) { return sum(7, [&](I l) { return t.R(g, l) * t.c25(g); }); });
}
void s00200(const formula_call& call) {
  by_cell<253>(s00200_site, call, [](const terms& t, I g) { return sum(7, [&](I l) { return t.R(g, l); }) + 1.0; });
}
// C00254 = -1 / ((((((T * SHR_LANDgl + 1) - A) - SHR_NLANDgl) + M * ISIRRI) (+) SHR_NLANDgl * c23 *
// C00245) (-) T (x) (C00247 (x) N)), the divisor formed and tested in double precision
void s00201(const formula_call& call) {
  reciprocal(s00201_site, call, out<254>(), [t = terms{}](I g, I l) {
    const float tt = t.T(g, l);
    const float single = (((tt * t.sl(g, l) + 1.0F) - t.A(g, l)) - t.snl(g, l)) + t.M(g, l) * t.isirri(l);
    const float nl = t.snl(g, l) * t.c23(g, l) * t.c245(g, l);
    return (D(single) + D(nl)) - D(tt) * (D(t.c247(g, l)) * t.N(g, l));
  });
}
// C00255 = SUM(l: T * Q * C00254 * V); C00256 = C00248 (+) SUM(l: (T * Q * C00254) (x) U)
void s00202(const formula_call& call) {
  by_cell<255>(s00202_site, call, [](const terms& t, I g) { return sum(7, [&](I l) { return t.TQ254(g, l) * t.V(g, l); }); });
}
void s00203(const formula_call& call) {
  by_cell<256>(s00203_site, call, [c248 = c<248>()](const terms& t, I g) {
    return D(c248(g)) + sum(7, [&](I l) { return D(t.TQ254(g, l)) * t.U(g, l); });
  });
}
// C00257 = NEGSUM(l: c25 (x) (C00247 (x) ((T * Q * C00254) (x) N))) (+) C00249;
// C00258 = NEGSUM(l: C00247 (x) ((T * Q * C00254) (x) N)) (+) C00250
void s00204(const formula_call& call) {
  by_cell<257>(s00204_site, call, [c249 = c<249>()](const terms& t, I g) {
    return negsum(7, [&](I l) { return D(t.c25(g)) * (D(t.c247(g, l)) * (D(t.TQ254(g, l)) * t.N(g, l))); }) + D(c249(g));
  });
}
void s00205(const formula_call& call) {
  by_cell<258>(s00205_site, call, [c250 = c<250>()](const terms& t, I g) {
    return negsum(7, [&](I l) { return D(t.c247(g, l)) * (D(t.TQ254(g, l)) * t.N(g, l)); }) + D(c250(g));
  });
}
// C00259 = SUM(l: V (x) (C00254 (x) W)); C00260 = C00251 (+) SUM(l: (C00254 (x) W) (x) U)
void s00206(const formula_call& call) {
  by_cell<259>(s00206_site, call, [](const terms& t, I g) {
    return sum(7, [&](I l) { return D(t.V(g, l)) * (D(t.c254(g, l)) * t.W(g, l)); });
  });
}
void s00207(const formula_call& call) {
  by_cell<260>(s00207_site, call, [c251 = c<251>()](const terms& t, I g) {
    return D(c251(g)) + sum(7, [&](I l) { return (D(t.c254(g, l)) * t.W(g, l)) * t.U(g, l); });
  });
}
// C00261 = NEGSUM(l: c25 (x) (C00247 (x) (N (x) (C00254 (x) W)))) (+) C00252;
// C00262 = NEGSUM(l: C00247 (x) (N (x) (C00254 (x) W))) (+) C00253
void s00208(const formula_call& call) {
  by_cell<261>(s00208_site, call, [c252 = c<252>()](const terms& t, I g) {
    return negsum(7, [&](I l) {
             return D(t.c25(g)) * (D(t.c247(g, l)) * (t.N(g, l) * (D(t.c254(g, l)) * t.W(g, l))));
           }) +
           D(c252(g));
  });
}
void s00209(const formula_call& call) {
  by_cell<262>(s00209_site, call, [c253 = c<253>()](const terms& t, I g) {
    return negsum(7, [&](I l) { return D(t.c247(g, l)) * (t.N(g, l) * (D(t.c254(g, l)) * t.W(g, l))); }) + D(c253(g));
  });
}
// C00263 = -1 / (ELAS_Dm(MAP_GM(g)) (+) C00254 (x) Y), the divisor formed and tested in double
void s00210(const formula_call& call) {
  reciprocal(s00210_site, call, out<263>(), [t = terms{}, map = c<3>(), c40 = c<40>()](I g, I l) {
    return D(c40(map(g))) + D(t.c254(g, l)) * t.Y(g, l);
  });
}
// C00264 = C00255 (+) SUM(l: V (x) (C00254 (x) (C00263 (x) X)));
// C00265 = C00256 (+) SUM(l: (C00254 (x) (C00263 (x) X)) (x) U)
void s00211(const formula_call& call) {
  by_cell<264>(s00211_site, call, [c255 = c<255>()](const terms& t, I g) {
    return D(c255(g)) + sum(7, [&](I l) { return D(t.V(g, l)) * (D(t.c254(g, l)) * (D(t.c263(g, l)) * t.X(g, l))); });
  });
}
void s00212(const formula_call& call) {
  by_cell<265>(s00212_site, call, [c256 = c<256>()](const terms& t, I g) {
    return D(c256(g)) + sum(7, [&](I l) { return (D(t.c254(g, l)) * (D(t.c263(g, l)) * t.X(g, l))) * t.U(g, l); });
  });
}
// C00266 = C00257 (+) NEGSUM(l: c25 (x) (C00247 (x) (N (x) (C00254 (x) (C00263 (x) X)))));
// C00267 = C00258 (+) NEGSUM(l: C00247 (x) (N (x) (C00254 (x) (C00263 (x) X))))
void s00213(const formula_call& call) {
  by_cell<266>(s00213_site, call, [c257 = c<257>()](const terms& t, I g) {
    return D(c257(g)) + negsum(7, [&](I l) {
             return D(t.c25(g)) *
                    (D(t.c247(g, l)) * (t.N(g, l) * (D(t.c254(g, l)) * (D(t.c263(g, l)) * t.X(g, l)))));
           });
  });
}
void s00214(const formula_call& call) {
  by_cell<267>(s00214_site, call, [c258 = c<258>()](const terms& t, I g) {
    return D(c258(g)) + negsum(7, [&](I l) {
             return D(t.c247(g, l)) * (t.N(g, l) * (D(t.c254(g, l)) * (D(t.c263(g, l)) * t.X(g, l))));
           });
  });
}
// C00268 = NEGSUM(l: ELAS_Dm(MAP_GM(g)) (x) (C00263 (x) X))
void s00215(const formula_call& call) {
  by_cell<268>(s00215_site, call, [map = c<3>(), c40 = c<40>()](const terms& t, I g) {
    return negsum(7, [&](I l) { return D(c40(map(g))) * (D(t.c263(g, l)) * t.X(g, l)); });
  });
}

// ---- m00012 ----
constexpr formula_site s00216_site = row(216, 1252, 0, "C00269", idx::none, nozd);
constexpr formula_site s00217_site = row(217, 1254, 0, "C00270", idx::none, nozd);
constexpr formula_site s00218_site = row(218, 1256, 0, "C00271", idx::none, nozd);
constexpr formula_site s00219_site = row(219, 1258, 0, "C00272", idx::none, nozd);
constexpr formula_site s00220_site = row(220, 1260, 0, "C00273", idx::none, nozd);
constexpr formula_site s00221_site = row(221, 1262, 0, "C00274", idx::none, nozd);
constexpr formula_site s00222_site = row(222, 1264, 0, "C00275", idx::none, nozd);
constexpr formula_site s00223_site = row(223, 1266, 0, "C00276", idx::none, nozd);
constexpr formula_site s00224_site = row(224, 1268, 0, "C00277", idx::none, nozd);
constexpr formula_site s00225_site = row(225, 1270, 0, "C00278", idx::none, nozd);
constexpr formula_site s00226_site = row(226, 1272, 0, "C00279", idx::none, nozd);
constexpr formula_site s00227_site = row(227, 1274, 0, "C00280", idx::none, nozd);
constexpr formula_site s00228_site = row(228, 1276, 0, "C00281", idx::none, nozd);
constexpr formula_site s00229_site = row(229, 1278, 0, "C00282", idx::g6, nozd);
constexpr formula_site s00230_site = row(230, 1280, 0, "C00283", idx::g6, nozd);

// C00269 = NEGSUM(l: X (x) C00263)
void s00216(const formula_call& call) {
  by_cell<269>(s00216_site, call, [](const terms& t, I g) { return negsum(7, [&](I l) { return t.X(g, l) * D(t.c263(g, l)); }); });
}
// C00270 = C00259 (+) SUM(l: (S (x) C00254) (x) V); C00271 = C00260 (+) SUM(l: (S (x) C00254) (x) U)
void s00217(const formula_call& call) {
  by_cell<270>(s00217_site, call, [c259 = c<259>()](const terms& t, I g) {
    return D(c259(g)) + sum(7, [&](I l) { return (t.S(g, l) * D(t.c254(g, l))) * D(t.V(g, l)); });
  });
}
void s00218(const formula_call& call) {
  by_cell<271>(s00218_site, call, [c260 = c<260>()](const terms& t, I g) {
    return D(c260(g)) + sum(7, [&](I l) { return (t.S(g, l) * D(t.c254(g, l))) * t.U(g, l); });
  });
}
// C00272 = C00261 (+) NEGSUM(l: ((N (x) (S (x) C00254)) (x) C00247) (x) c25);
// C00273 = C00262 (+) NEGSUM(l: (N (x) (S (x) C00254)) (x) C00247)
void s00219(const formula_call& call) {
  by_cell<272>(s00219_site, call, [c261 = c<261>()](const terms& t, I g) {
    return D(c261(g)) + negsum(7, [&](I l) {
             return ((t.N(g, l) * (t.S(g, l) * D(t.c254(g, l)))) * D(t.c247(g, l))) * D(t.c25(g));
           });
  });
}
void s00220(const formula_call& call) {
  by_cell<273>(s00220_site, call, [c262 = c<262>()](const terms& t, I g) {
    return D(c262(g)) + negsum(7, [&](I l) { return (t.N(g, l) * (t.S(g, l) * D(t.c254(g, l)))) * D(t.c247(g, l)); });
  });
}
// C00274 = NEGSUM(l: S (x) ELAS_Dm(MAP_GM(g))); C00275 = NEGSUM(l: S)
void s00221(const formula_call& call) {
  by_cell<274>(s00221_site, call, [map = c<3>(), c40 = c<40>()](const terms& t, I g) {
    return negsum(7, [&](I l) { return t.S(g, l) * D(c40(map(g))); });
  });
}
void s00222(const formula_call& call) {
  by_cell<275>(s00222_site, call, [](const terms& t, I g) { return negsum(7, [&](I l) { return t.S(g, l); }); });
}
// At the market of g: C00276 = -SUM(l: L * V); C00277 = -SUM(l: U (x) L);
// C00278 = -NEGSUM(l: ((N (x) L) (x) C00247) (x) c25); C00279 = -NEGSUM(l: (N (x) L) (x) C00247);
// C00280 = -NEGSUM(l: VCROPgl * C00263 * ELAS_Dm(m)); C00281 = -NEGSUM(l: VCROPgl * C00263)
void s00223(const formula_call& call) {
  at_market<276>(s00223_site, call, [](const terms& t, I g, I) { return -sum(7, [&](I l) { return t.L(g, l) * t.V(g, l); }); });
}
void s00224(const formula_call& call) {
  at_market<277>(s00224_site, call, [](const terms& t, I g, I) { return -sum(7, [&](I l) { return t.U(g, l) * D(t.L(g, l)); }); });
}
void s00225(const formula_call& call) {
  at_market<278>(s00225_site, call, [](const terms& t, I g, I) {
    return -negsum(7, [&](I l) { return ((t.N(g, l) * D(t.L(g, l))) * D(t.c247(g, l))) * D(t.c25(g)); });
  });
}
void s00226(const formula_call& call) {
  at_market<279>(s00226_site, call, [](const terms& t, I g, I) {
    return -negsum(7, [&](I l) { return (t.N(g, l) * D(t.L(g, l))) * D(t.c247(g, l)); });
  });
}
void s00227(const formula_call& call) {
  at_market<280>(s00227_site, call, [c40 = c<40>()](const terms& t, I g, I m) {
    return -negsum(7, [&](I l) { return t.vcrop(g, l) * t.c263(g, l) * c40(m); });
  });
}
void s00228(const formula_call& call) {
  at_market<281>(s00228_site, call, [](const terms& t, I g, I) {
    return -negsum(7, [&](I l) { return t.vcrop(g, l) * t.c263(g, l); });
  });
}
// C00282 = -1 / (ELAS_Lg * C00273 + 1); C00283 = -1 / (C00267 * C00282 * ELAS_Lg * C00272 + C00266):
// the divisors in single precision, each element stored right after it is formed
void s00229(const formula_call& call) {
  each(s00229_site, call, out<282>(), [c27 = c<27>(), c273 = c<273>()](F& f, I g) {
    return f.strict(-1.0, c27(g) * c273(g) + 1.0F, 1, g);
  });
}
void s00230(const formula_call& call) {
  each(s00230_site, call, out<283>(),
       [c27 = c<27>(), c266 = c<266>(), c267 = c<267>(), c272 = c<272>(), c282 = c<282>()](F& f, I g) {
         return f.strict(-1.0, c267(g) * c282(g) * c27(g) * c272(g) + c266(g), 1, g);
       });
}

constexpr step table11[] = {
    formula_st(s00191_site, s00191, passes::every), formula_st(s00192_site, s00192, passes::every),
    formula_st(s00193_site, s00193, passes::every), formula_st(s00194_site, s00194, passes::every),
    formula_st(s00195_site, s00195, passes::every), formula_st(s00196_site, s00196, passes::every),
    formula_st(s00197_site, s00197, passes::every), formula_st(s00198_site, s00198, passes::every),
    formula_st(s00199_site, s00199, passes::every), formula_st(s00200_site, s00200, passes::every),
    formula_st(s00201_site, s00201, passes::every), formula_st(s00202_site, s00202, passes::every),
    formula_st(s00203_site, s00203, passes::every), formula_st(s00204_site, s00204, passes::every),
    formula_st(s00205_site, s00205, passes::every), formula_st(s00206_site, s00206, passes::every),
    formula_st(s00207_site, s00207, passes::every), formula_st(s00208_site, s00208, passes::every),
    formula_st(s00209_site, s00209, passes::every), formula_st(s00210_site, s00210, passes::every),
    formula_st(s00211_site, s00211, passes::every), formula_st(s00212_site, s00212, passes::every),
    formula_st(s00213_site, s00213, passes::every), formula_st(s00214_site, s00214, passes::every),
    formula_st(s00215_site, s00215, passes::every),
};
constexpr step table12[] = {
    formula_st(s00216_site, s00216, passes::every), formula_st(s00217_site, s00217, passes::every),
    formula_st(s00218_site, s00218, passes::every), formula_st(s00219_site, s00219, passes::every),
    formula_st(s00220_site, s00220, passes::every), formula_st(s00221_site, s00221, passes::every),
    formula_st(s00222_site, s00222, passes::every), formula_st(s00223_site, s00223, passes::every),
    formula_st(s00224_site, s00224, passes::every), formula_st(s00225_site, s00225, passes::every),
    formula_st(s00226_site, s00226, passes::every), formula_st(s00227_site, s00227, passes::every),
    formula_st(s00228_site, s00228, passes::every), formula_st(s00229_site, s00229, passes::every),
    formula_st(s00230_site, s00230, passes::every),
};

}  // namespace

std::span<const step> statements_m00011() { return table11; }
std::span<const step> statements_m00012() { return table12; }
void m00011(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table11, pass, errmes); }
void m00012(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table12, pass, errmes); }

}  // namespace agrolat_formulas
