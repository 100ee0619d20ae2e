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

// The arrays the shared terms read.
struct arrays {
  vz::fview<float> c23 = c<23>(), c24 = c<24>(), c25 = c<25>(), c26 = c<26>(), c28 = c<28>(), isirri = c<2>();
  vz::fview<float> sl = c<16>(), snl = c<17>(), sw = c<18>(), sll = c<19>(), swl = c<20>(), sql = c<21>(),
                   svl = c<22>();
  vz::fview<float> c244 = c<244>(), c245 = c<245>(), c247 = c<247>(), c254 = c<254>(), c263 = c<263>();
  vz::fview<float> vcrop = c<11>();
};

// The shared terms at grid cell g and regime l, each evaluated when a formula first asks for it and
// kept for the rest of the element. In the comments * + - are single-precision operations, (x) (+)
// (-) double-precision ones.
class cell {
 public:
  cell(const arrays& a, I g, I l)
      : c23(a.c23(g, l)), c24(a.c24(g)), c25(a.c25(g)), isirri(a.isirri(l)), a_(a), g_(g), l_(l) {}

  const float c23, c24, c25, isirri;
  float c26() const { return a_.c26(g_, l_); }
  float c28() const { return a_.c28(g_, l_); }
  float sl() const { return a_.sl(g_, l_); }
  float snl() const { return a_.snl(g_, l_); }
  float sw() const { return a_.sw(g_, l_); }
  float sll() const { return a_.sll(g_, l_); }
  float swl() const { return a_.swl(g_, l_); }
  float sql() const { return a_.sql(g_, l_); }
  float svl() const { return a_.svl(g_, l_); }
  float c244() const { return a_.c244(g_, l_); }
  float c245() const { return a_.c245(g_, l_); }
  float c247() const { return a_.c247(g_, l_); }
  float c254() const { return a_.c254(g_, l_); }
  float c263() const { return a_.c263(g_, l_); }
  float vcrop() const { return a_.vcrop(g_, l_); }

  // K = (c23 - c24) * SHR_WinLWgl * C00244
  float K() { return once(k_, [&] { return (c23 - c24) * swl() * c244(); }); }
  // J = K * ISIRRI, T = J - 1, E = c23 - 1
  float J() { return K() * isirri; }
  float T() { return J() - 1.0F; }
  float E() const { return c23 - 1.0F; }
  // F = ISIRRI * c24 - ISIRRI * c23
  float F() const { return isirri * c24 - isirri * c23; }
  // H = K * F * SHR_LinLWgl + ((c23 - c24) * SHR_LinLWgl + c24)
  float H() { return once(h_, [&] { return K() * F() * sll() + ((c23 - c24) * sll() + c24); }); }
  // A = ISIRRI * SHR_WATERgl, Z = A * c23 - A * c24
  float A() const { return isirri * sw(); }
  float Z() const { return A() * c23 - A() * c24; }
  // M = (Z * SHR_WinLWgl + A * c24) * C00244
  float M() { return once(m_, [&] { return (Z() * swl() + A() * c24) * c244(); }); }
  // G = J * E - E, B = J * c23 - c23
  float G() { return J() * E() - E(); }
  float B() { return J() * c23 - c23; }
  // Q = C00247 * SHR_QLANDgl, R = (1 - H) * SHR_VLANDgl * C00247
  float Q() const { return c247() * sql(); }
  float R() { return once(r_, [&] { return (1.0F - H()) * svl() * c247(); }); }
  // V = SHR_NLANDgl * c23 * C00245 * E + (-SHR_NLANDgl - E * SHR_NLANDgl)
  float V() { return once(v_, [&] { return snl() * c23 * c245() * E() + (-snl() - E() * snl()); }); }
  // N = M * F * SHR_LinLWgl (+) (H * SHR_LANDgl + Z * SHR_LinLWgl)
  D N() { return once(n_, [&] { return D(M() * F() * sll()) + D(H() * sl() + Z() * sll()); }); }
  // W = T * R (+) T * SHR_VLANDgl
  D W() { return once(w_, [&] { return D(T() * R()) + D(T() * svl()); }); }
  // U = ((M * ISIRRI * E + ((-1 - A * E) - E * SHR_NLANDgl)) (+) SHR_NLANDgl * c23 * C00245 * E)
  //     (+) (G * SHR_LANDgl (-) G (x) (C00247 (x) N))
  D U() {
    return once(u_, [&] {
      const float e = E();
      const float first = M() * isirri * e + ((-1.0F - A() * e) - e * snl());
      const float second = snl() * c23 * c245() * e;
      const float gg = G();
      return (D(first) + D(second)) + (D(gg * sl()) - D(gg) * (D(c247()) * N()));
    });
  }
  // Y = (SHR_NLANDgl * c23 * C00245 * c23 (+) (((B * SHR_LANDgl - A * c23) - SHR_NLANDgl * c23)
  //     (+) M * ISIRRI * c23)) (-) B (x) (C00247 (x) N)
  D Y() {
    return once(y_, [&] {
      const float b = B(), a = A();
      const float first = snl() * c23 * c245() * c23;
      const float second = (b * sl() - a * c23) - snl() * c23;
      const float third = M() * isirri * c23;
      return (D(first) + (D(second) + D(third))) - D(b) * (D(c247()) * N());
    });
  }
  // T * Q * C00254
  float TQ254() { return T() * Q() * c254(); }
  // X = B * Q (+) (T * Q * C00254) (x) Y
  D X() { return once(x_, [&] { return D(B() * Q()) + D(TQ254()) * Y(); }); }
  // S = ((W (x) C00254) (x) Y (+) (R (x) B (+) B * SHR_VLANDgl)) (x) C00263
  D S() {
    return once(s_, [&] {
      const float b = B();
      return ((W() * D(c254())) * Y() + (D(R()) * D(b) + D(b * svl()))) * D(c263());
    });
  }
  // L = C00263 * VCROPgl * C00254
  float L() const { return c263() * vcrop() * c254(); }

 private:
  template <class T>
  struct kept {
    T value{};
    bool known = false;
  };
  template <class T, class F>
  static T once(kept<T>& slot, F f) {
    if (!slot.known) {
      slot.value = f();
      slot.known = true;
    }
    return slot.value;
  }
  const arrays& a_;
  I g_, l_;
  kept<float> k_, h_, m_, r_, v_;
  kept<D> n_, w_, u_, y_, x_, s_;
};

// SUM and NEGSUM over the regimes l of a term of (g, l).
template <class Term>
D regimes_sum(const arrays& a, I g, Term term) {
  return sum(7, [&](I l) {
    cell x(a, g, l);
    return term(x);
  });
}
template <class Term>
D regimes_negsum(const arrays& a, I g, Term term) {
  return negsum(7, [&](I l) {
    cell x(a, g, l);
    return term(x);
  });
}

// -1 / D over (g, l) with the divisor D of the cell.
template <class Divisor>
void reciprocal_of(const formula_site& site, const formula_call& call, const vz::generated::lhs<float>& lhs,
                   Divisor divisor) {
  reciprocal(site, call, lhs, [&, a = arrays{}](I g, I l) {
    cell x(a, g, l);
    return divisor(x);
  });
}
// A coefficient over set 6: its value for g from sums over set 7 (formed whole before it is stored).
template <std::int32_t Out, class Value>
void by_cell(const formula_site& site, const formula_call& call, Value value) {
  each(site, call, out<Out>(), [&, a = arrays{}](F&, I g) { return value(a, g); });
}
// A coefficient over set 6 x set 11: for each m (outer) and g (inner), the value of g at the element
// MAP_GM(g) of set 11, and 0 at every other element.
template <std::int32_t Out, class Value>
void at_market(const formula_site& site, const formula_call& call, Value value) {
  vz::generated::at_mapped(site, call, out<Out>(), c<3>(), [&, a = arrays{}](I g, I m) { return value(a, g, m); });
}

// ---- m00011 ----
constexpr formula_site s00191_site{191, 1202, 0, "C00244", idx::g6l7, nozd};
constexpr formula_site s00192_site{192, 1204, 0, "C00245", idx::g6l7, nozd};
constexpr formula_site s00193_site{193, 1206, 0, "C00246", idx::none, nozd};
constexpr formula_site s00194_site{194, 1208, 0, "C00247", idx::g6l7, nozd};
constexpr formula_site s00195_site{195, 1210, 0, "C00248", idx::none, nozd};
constexpr formula_site s00196_site{196, 1212, 0, "C00249", idx::none, nozd};
constexpr formula_site s00197_site{197, 1214, 0, "C00250", idx::none, nozd};
constexpr formula_site s00198_site{198, 1216, 0, "C00251", idx::none, nozd};
constexpr formula_site s00199_site{199, 1218, 0, "C00252", idx::none, nozd};
constexpr formula_site s00200_site{200, 1220, 0, "C00253", idx::none, nozd};
constexpr formula_site s00201_site{201, 1222, 0, "C00254", idx::g6l7, nozd};
constexpr formula_site s00202_site{202, 1224, 0, "C00255", idx::none, nozd};
constexpr formula_site s00203_site{203, 1226, 0, "C00256", idx::none, nozd};
constexpr formula_site s00204_site{204, 1228, 0, "C00257", idx::none, nozd};
constexpr formula_site s00205_site{205, 1230, 0, "C00258", idx::none, nozd};
constexpr formula_site s00206_site{206, 1232, 0, "C00259", idx::none, nozd};
constexpr formula_site s00207_site{207, 1234, 0, "C00260", idx::none, nozd};
constexpr formula_site s00208_site{208, 1236, 0, "C00261", idx::none, nozd};
constexpr formula_site s00209_site{209, 1238, 0, "C00262", idx::none, nozd};
constexpr formula_site s00210_site{210, 1240, 0, "C00263", idx::g6l7, nozd};
constexpr formula_site s00211_site{211, 1242, 0, "C00264", idx::none, nozd};
constexpr formula_site s00212_site{212, 1244, 0, "C00265", idx::none, nozd};
constexpr formula_site s00213_site{213, 1246, 0, "C00266", idx::none, nozd};
constexpr formula_site s00214_site{214, 1248, 0, "C00267", idx::none, nozd};
constexpr formula_site s00215_site{215, 1250, 0, "C00268", idx::none, nozd};

// C00244 = -1 / ((F * SHR_WinLWgl - c26) - ISIRRI * c24), the divisor in single precision
void s00191(const formula_call& call) {
  reciprocal_of(s00191_site, call, out<244>(), [](cell& x) { return (x.F() * x.swl() - x.c26()) - x.isirri * x.c24; });
}
// C00245 = -1 / (-c23 - c28)
void s00192(const formula_call& call) {
  reciprocal_of(s00192_site, call, out<245>(), [](cell& x) { return -x.c23 - x.c28(); });
}
// C00246 = -NEGSUM(l: G * SHR_VLANDgl)
void s00193(const formula_call& call) {
  by_cell<246>(s00193_site, call, [](const arrays& a, I g) { return -regimes_negsum(a, g, [](cell& x) { return x.G() * x.svl(); }); });
}
// C00247 = -1 / (c25 - H)
void s00194(const formula_call& call) {
  reciprocal_of(s00194_site, call, out<247>(), [](cell& x) { return x.c25 - x.H(); });
}
// C00248 = -NEGSUM(l: G * Q); C00249 = 1 (-) NEGSUM(l: Q * c25); C00250 = -NEGSUM(l: Q)
void s00195(const formula_call& call) {
  by_cell<248>(s00195_site, call, [](const arrays& a, I g) { return -regimes_negsum(a, g, [](cell& x) { return x.G() * x.Q(); }); });
}
void s00196(const formula_call& call) {
  by_cell<249>(s00196_site, call, [](const arrays& a, I g) { return 1.0 - regimes_negsum(a, g, [](cell& x) { return x.Q() * x.c25; }); });
}
void s00197(const formula_call& call) {
  by_cell<250>(s00197_site, call, [](const arrays& a, I g) { return -regimes_negsum(a, g, [](cell& x) { return x.Q(); }); });
}
// C00251 = SUM(l: G (x) R) (+) C00246; C00252 = SUM(l: R * c25); C00253 = SUM(l: R) (+) 1
void s00198(const formula_call& call) {
  by_cell<251>(s00198_site, call, [c246 = c<246>()](const arrays& a, I g) {
    return regimes_sum(a, g, [](cell& x) { return D(x.G()) * D(x.R()); }) + D(c246(g));
  });
}
void s00199(const formula_call& call) {
  by_cell<252>(s00199_site, call, [](const arrays& a, I g) { return regimes_sum(a, g, [](cell& x) { return x.R() * x.c25; }); });
}
void s00200(const formula_call& call) {
  by_cell<253>(s00200_site, call, [](const arrays& a, I g) { return regimes_sum(a, g, [](cell& x) { return x.R(); }) + 1.0; });
}
// C00254 = -1 / ((((((T * SHR_LANDgl + 1) - A) - SHR_NLANDgl) + M * ISIRRI) (+) SHR_NLANDgl * c23 *
// C00245) (-) T (x) (C00247 (x) N)), the divisor formed and tested in double precision
void s00201(const formula_call& call) {
  reciprocal_of(s00201_site, call, out<254>(), [](cell& x) {
    const float t = x.T();
    const float single = (((t * x.sl() + 1.0F) - x.A()) - x.snl()) + x.M() * x.isirri;
    const float nonland = x.snl() * x.c23 * x.c245();
    return (D(single) + D(nonland)) - D(t) * (D(x.c247()) * x.N());
  });
}
// C00255 = SUM(l: T * Q * C00254 * V); C00256 = C00248 (+) SUM(l: (T * Q * C00254) (x) U)
void s00202(const formula_call& call) {
  by_cell<255>(s00202_site, call, [](const arrays& a, I g) { return regimes_sum(a, g, [](cell& x) { return x.TQ254() * x.V(); }); });
}
void s00203(const formula_call& call) {
  by_cell<256>(s00203_site, call, [c248 = c<248>()](const arrays& a, I g) {
    return D(c248(g)) + regimes_sum(a, g, [](cell& x) { return D(x.TQ254()) * x.U(); });
  });
}
// C00257 = NEGSUM(l: c25 (x) (C00247 (x) ((T * Q * C00254) (x) N))) (+) C00249;
// C00258 = NEGSUM(l: C00247 (x) ((T * Q * C00254) (x) N)) (+) C00250
void s00204(const formula_call& call) {
  by_cell<257>(s00204_site, call, [c249 = c<249>()](const arrays& a, I g) {
    return regimes_negsum(a, g, [](cell& x) { return D(x.c25) * (D(x.c247()) * (D(x.TQ254()) * x.N())); }) + D(c249(g));
  });
}
void s00205(const formula_call& call) {
  by_cell<258>(s00205_site, call, [c250 = c<250>()](const arrays& a, I g) {
    return regimes_negsum(a, g, [](cell& x) { return D(x.c247()) * (D(x.TQ254()) * x.N()); }) + D(c250(g));
  });
}
// C00259 = SUM(l: V (x) (C00254 (x) W)); C00260 = C00251 (+) SUM(l: (C00254 (x) W) (x) U)
void s00206(const formula_call& call) {
  by_cell<259>(s00206_site, call, [](const arrays& a, I g) {
    return regimes_sum(a, g, [](cell& x) { return D(x.V()) * (D(x.c254()) * x.W()); });
  });
}
void s00207(const formula_call& call) {
  by_cell<260>(s00207_site, call, [c251 = c<251>()](const arrays& a, I g) {
    return D(c251(g)) + regimes_sum(a, g, [](cell& x) { return (D(x.c254()) * x.W()) * x.U(); });
  });
}
// C00261 = NEGSUM(l: c25 (x) (C00247 (x) (N (x) (C00254 (x) W)))) (+) C00252;
// C00262 = NEGSUM(l: C00247 (x) (N (x) (C00254 (x) W))) (+) C00253
void s00208(const formula_call& call) {
  by_cell<261>(s00208_site, call, [c252 = c<252>()](const arrays& a, I g) {
    return regimes_negsum(a, g, [](cell& x) { return D(x.c25) * (D(x.c247()) * (x.N() * (D(x.c254()) * x.W()))); }) +
           D(c252(g));
  });
}
void s00209(const formula_call& call) {
  by_cell<262>(s00209_site, call, [c253 = c<253>()](const arrays& a, I g) {
    return regimes_negsum(a, g, [](cell& x) { return D(x.c247()) * (x.N() * (D(x.c254()) * x.W())); }) + D(c253(g));
  });
}
// C00263 = -1 / (ELAS_Dm(MAP_GM(g)) (+) C00254 (x) Y), the divisor formed and tested in double
void s00210(const formula_call& call) {
  reciprocal(s00210_site, call, out<263>(), [a = arrays{}, map = c<3>(), c40 = c<40>()](I g, I l) {
    cell x(a, g, l);
    return D(c40(map(g))) + D(x.c254()) * x.Y();
  });
}
// C00264 = C00255 (+) SUM(l: V (x) (C00254 (x) (C00263 (x) X)));
// C00265 = C00256 (+) SUM(l: (C00254 (x) (C00263 (x) X)) (x) U)
void s00211(const formula_call& call) {
  by_cell<264>(s00211_site, call, [c255 = c<255>()](const arrays& a, I g) {
    return D(c255(g)) + regimes_sum(a, g, [](cell& x) { return D(x.V()) * (D(x.c254()) * (D(x.c263()) * x.X())); });
  });
}
void s00212(const formula_call& call) {
  by_cell<265>(s00212_site, call, [c256 = c<256>()](const arrays& a, I g) {
    return D(c256(g)) + regimes_sum(a, g, [](cell& x) { return (D(x.c254()) * (D(x.c263()) * x.X())) * x.U(); });
  });
}
// C00266 = C00257 (+) NEGSUM(l: c25 (x) (C00247 (x) (N (x) (C00254 (x) (C00263 (x) X)))));
// C00267 = C00258 (+) NEGSUM(l: C00247 (x) (N (x) (C00254 (x) (C00263 (x) X))))
void s00213(const formula_call& call) {
  by_cell<266>(s00213_site, call, [c257 = c<257>()](const arrays& a, I g) {
    return D(c257(g)) + regimes_negsum(a, g, [](cell& x) {
             return D(x.c25) * (D(x.c247()) * (x.N() * (D(x.c254()) * (D(x.c263()) * x.X()))));
           });
  });
}
void s00214(const formula_call& call) {
  by_cell<267>(s00214_site, call, [c258 = c<258>()](const arrays& a, I g) {
    return D(c258(g)) + regimes_negsum(a, g, [](cell& x) {
             return D(x.c247()) * (x.N() * (D(x.c254()) * (D(x.c263()) * x.X())));
           });
  });
}
// C00268 = NEGSUM(l: ELAS_Dm(MAP_GM(g)) (x) (C00263 (x) X))
void s00215(const formula_call& call) {
  by_cell<268>(s00215_site, call, [map = c<3>(), c40 = c<40>()](const arrays& a, I g) {
    const float elasticity = c40(map(g));
    return regimes_negsum(a, g, [&](cell& x) { return D(elasticity) * (D(x.c263()) * x.X()); });
  });
}

// ---- m00012 ----
constexpr formula_site s00216_site{216, 1252, 0, "C00269", idx::none, nozd};
constexpr formula_site s00217_site{217, 1254, 0, "C00270", idx::none, nozd};
constexpr formula_site s00218_site{218, 1256, 0, "C00271", idx::none, nozd};
constexpr formula_site s00219_site{219, 1258, 0, "C00272", idx::none, nozd};
constexpr formula_site s00220_site{220, 1260, 0, "C00273", idx::none, nozd};
constexpr formula_site s00221_site{221, 1262, 0, "C00274", idx::none, nozd};
constexpr formula_site s00222_site{222, 1264, 0, "C00275", idx::none, nozd};
constexpr formula_site s00223_site{223, 1266, 0, "C00276", idx::none, nozd};
constexpr formula_site s00224_site{224, 1268, 0, "C00277", idx::none, nozd};
constexpr formula_site s00225_site{225, 1270, 0, "C00278", idx::none, nozd};
constexpr formula_site s00226_site{226, 1272, 0, "C00279", idx::none, nozd};
constexpr formula_site s00227_site{227, 1274, 0, "C00280", idx::none, nozd};
constexpr formula_site s00228_site{228, 1276, 0, "C00281", idx::none, nozd};
constexpr formula_site s00229_site{229, 1278, 0, "C00282", idx::g6, nozd};
constexpr formula_site s00230_site{230, 1280, 0, "C00283", idx::g6, nozd};

// C00269 = NEGSUM(l: X (x) C00263)
void s00216(const formula_call& call) {
  by_cell<269>(s00216_site, call, [](const arrays& a, I g) { return regimes_negsum(a, g, [](cell& x) { return x.X() * D(x.c263()); }); });
}
// C00270 = C00259 (+) SUM(l: (S (x) C00254) (x) V); C00271 = C00260 (+) SUM(l: (S (x) C00254) (x) U)
void s00217(const formula_call& call) {
  by_cell<270>(s00217_site, call, [c259 = c<259>()](const arrays& a, I g) {
    return D(c259(g)) + regimes_sum(a, g, [](cell& x) { return (x.S() * D(x.c254())) * D(x.V()); });
  });
}
void s00218(const formula_call& call) {
  by_cell<271>(s00218_site, call, [c260 = c<260>()](const arrays& a, I g) {
    return D(c260(g)) + regimes_sum(a, g, [](cell& x) { return (x.S() * D(x.c254())) * x.U(); });
  });
}
// C00272 = C00261 (+) NEGSUM(l: ((N (x) (S (x) C00254)) (x) C00247) (x) c25);
// C00273 = C00262 (+) NEGSUM(l: (N (x) (S (x) C00254)) (x) C00247)
void s00219(const formula_call& call) {
  by_cell<272>(s00219_site, call, [c261 = c<261>()](const arrays& a, I g) {
    return D(c261(g)) + regimes_negsum(a, g, [](cell& x) {
             return ((x.N() * (x.S() * D(x.c254()))) * D(x.c247())) * D(x.c25);
           });
  });
}
void s00220(const formula_call& call) {
  by_cell<273>(s00220_site, call, [c262 = c<262>()](const arrays& a, I g) {
    return D(c262(g)) + regimes_negsum(a, g, [](cell& x) { return (x.N() * (x.S() * D(x.c254()))) * D(x.c247()); });
  });
}
// C00274 = NEGSUM(l: S (x) ELAS_Dm(MAP_GM(g))); C00275 = NEGSUM(l: S)
void s00221(const formula_call& call) {
  by_cell<274>(s00221_site, call, [map = c<3>(), c40 = c<40>()](const arrays& a, I g) {
    const float elasticity = c40(map(g));
    return regimes_negsum(a, g, [&](cell& x) { return x.S() * D(elasticity); });
  });
}
void s00222(const formula_call& call) {
  by_cell<275>(s00222_site, call, [](const arrays& a, I g) { return regimes_negsum(a, g, [](cell& x) { return x.S(); }); });
}
// At the market of g: C00276 = -SUM(l: L * V); C00277 = -SUM(l: U (x) L);
// C00278 = -NEGSUM(l: ((N (x) L) (x) C00247) (x) c25); C00279 = -NEGSUM(l: (N (x) L) (x) C00247);
// C00280 = -NEGSUM(l: VCROPgl * C00263 * ELAS_Dm(m)); C00281 = -NEGSUM(l: VCROPgl * C00263)
void s00223(const formula_call& call) {
  at_market<276>(s00223_site, call, [](const arrays& a, I g, I) { return -regimes_sum(a, g, [](cell& x) { return x.L() * x.V(); }); });
}
void s00224(const formula_call& call) {
  at_market<277>(s00224_site, call, [](const arrays& a, I g, I) { return -regimes_sum(a, g, [](cell& x) { return x.U() * D(x.L()); }); });
}
void s00225(const formula_call& call) {
  at_market<278>(s00225_site, call, [](const arrays& a, I g, I) {
    return -regimes_negsum(a, g, [](cell& x) { return ((x.N() * D(x.L())) * D(x.c247())) * D(x.c25); });
  });
}
void s00226(const formula_call& call) {
  at_market<279>(s00226_site, call, [](const arrays& a, I g, I) {
    return -regimes_negsum(a, g, [](cell& x) { return (x.N() * D(x.L())) * D(x.c247()); });
  });
}
void s00227(const formula_call& call) {
  at_market<280>(s00227_site, call, [c40 = c<40>()](const arrays& a, I g, I m) {
    return -regimes_negsum(a, g, [&](cell& x) { return x.vcrop() * x.c263() * c40(m); });
  });
}
void s00228(const formula_call& call) {
  at_market<281>(s00228_site, call, [](const arrays& a, I g, I) {
    return -regimes_negsum(a, g, [](cell& x) { return x.vcrop() * x.c263(); });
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
    formula_statement(s00191_site, s00191, passes::every), formula_statement(s00192_site, s00192, passes::every),
    formula_statement(s00193_site, s00193, passes::every), formula_statement(s00194_site, s00194, passes::every),
    formula_statement(s00195_site, s00195, passes::every), formula_statement(s00196_site, s00196, passes::every),
    formula_statement(s00197_site, s00197, passes::every), formula_statement(s00198_site, s00198, passes::every),
    formula_statement(s00199_site, s00199, passes::every), formula_statement(s00200_site, s00200, passes::every),
    formula_statement(s00201_site, s00201, passes::every), formula_statement(s00202_site, s00202, passes::every),
    formula_statement(s00203_site, s00203, passes::every), formula_statement(s00204_site, s00204, passes::every),
    formula_statement(s00205_site, s00205, passes::every), formula_statement(s00206_site, s00206, passes::every),
    formula_statement(s00207_site, s00207, passes::every), formula_statement(s00208_site, s00208, passes::every),
    formula_statement(s00209_site, s00209, passes::every), formula_statement(s00210_site, s00210, passes::every),
    formula_statement(s00211_site, s00211, passes::every), formula_statement(s00212_site, s00212, passes::every),
    formula_statement(s00213_site, s00213, passes::every), formula_statement(s00214_site, s00214, passes::every),
    formula_statement(s00215_site, s00215, passes::every),
};
constexpr step table12[] = {
    formula_statement(s00216_site, s00216, passes::every), formula_statement(s00217_site, s00217, passes::every),
    formula_statement(s00218_site, s00218, passes::every), formula_statement(s00219_site, s00219, passes::every),
    formula_statement(s00220_site, s00220, passes::every), formula_statement(s00221_site, s00221, passes::every),
    formula_statement(s00222_site, s00222, passes::every), formula_statement(s00223_site, s00223, passes::every),
    formula_statement(s00224_site, s00224, passes::every), formula_statement(s00225_site, s00225, passes::every),
    formula_statement(s00226_site, s00226, passes::every), formula_statement(s00227_site, s00227, passes::every),
    formula_statement(s00228_site, s00228, passes::every), formula_statement(s00229_site, s00229, passes::every),
    formula_statement(s00230_site, s00230, passes::every),
};

static_assert(vz::generated::agrees_with(model, table11));
static_assert(vz::generated::agrees_with(model, table12));

}  // namespace

std::span<const step> statements_m00011() { return table11; }
std::span<const step> statements_m00012() { return table12; }
void m00011(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table11, pass, errmes); }
void m00012(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table12, pass, errmes); }

}  // namespace agrolat_formulas
