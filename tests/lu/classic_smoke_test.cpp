#include <gtest/gtest.h>
#include <string>
#include "lu_classic_path.hpp"
#include "support/vz_test.hpp"
class ClassicSmoke : public vz::test::VzTest {};
TEST_F(ClassicSmoke, All) {
  for (const char* name : {"west0067", "cage5", "impcol_a", "west0479", "bp_1200", "olm500", "nnc1374", "rajat19", "temp"}) {
    vz::lutool::coo_matrix a; std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(std::string(VZ_SHARED_DIR "/matrices/") + name + ".mtx", a, err)) << err;
    for (bool plain : {false, true}) {
    vz::lutool::classic_lu lu(a, plain);
    int i1=0; try { i1 = lu.analyse(); } catch (...) { printf("OUT:%s\nERR:%s\n", out().c_str(), this->err().c_str()); throw; }
    int i2=0; try { i2 = lu.factorise(); } catch (...) { printf("INFO1=%d OUT:%s\nERR:%s\n", i1, out().c_str(), this->err().c_str()); throw; }
    std::vector<double> xt(a.nrows); for (int i=0;i<a.nrows;++i) xt[i]=1.0+(i%7)/7.0;
    auto b = vz::lutool::multiply(a, xt); std::vector<double> x;
    lu.solve(b, x);
    printf("%s plain=%d an=%d fa=%d res=%g\n", name, plain, i1, i2, vz::lutool::relative_residual(a,x,b));
    }
    vz::lutool::ma28_lu m(a);
    int f1 = m.analyse_factorise();
    std::vector<double> xt(a.nrows); for (int i=0;i<a.nrows;++i) xt[i]=1.0+(i%7)/7.0;
    auto b = vz::lutool::multiply(a, xt); std::vector<double> x;
    m.solve(b, x);
    double r1 = vz::lutool::relative_residual(a,x,b);
    int f2 = m.refactorise();
    m.solve(b, x);
    printf("%s ma28 ax=%d res=%g bx=%d res=%g\n", name, f1, r1, f2, vz::lutool::relative_residual(a,x,b));
  }
}
