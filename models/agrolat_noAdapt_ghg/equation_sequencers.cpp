// The equation sequencers m00008 to m00011 of agrolat_noAdapt_ghg: the 45 blocks of the condensed
// system with their 133 terms in the model's order (55 generated, 78 simple), checked against the
// model description when compiled.
#include "models/agrolat_noAdapt_ghg/equations.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/shared/equation_rows.hpp"

namespace agrolat_noadapt_ghg_equations {

namespace {

using vz::generated::block;
using vz::generated::block_step;
using vz::generated::term;
constexpr auto simple = vz::generated::simple_term;

constexpr block_step table8[] = {
    block(11, "E_QCROPm",
          {term(s00080_site, s00080), term(s00081_site, s00081), term(s00082_site, s00082), term(s00083_site, s00083),
           term(s00084_site, s00084), term(s00085_site, s00085), term(s00086_site, s00086), simple}),
    block(12, "E_QCROPr", {simple, term(s00089_site, s00089)}),
    block(13, "E_QCRPBIOF", {simple, simple, simple}),
    block(14, "E_QPC_1", {term(s00093_site, s00093), term(s00094_site, s00094), term(s00095_site, s00095)}),
    block(15, "E_QPC_2", {term(s00096_site, s00096), term(s00097_site, s00097), term(s00098_site, s00098)}),
    block(16, "E_QPC_3", {term(s00099_site, s00099), term(s00100_site, s00100), term(s00101_site, s00101)}),
    block(17, "E_QPC_4", {term(s00102_site, s00102), term(s00103_site, s00103)}),
    block(18, "E_QCONS", {simple, simple, simple}),
    block(19, "E_VCONS", {simple, simple, simple}),
    block(20, "E_QCRP_AVL", {simple, term(s00111_site, s00111), simple, simple}),
};

constexpr block_step table9[] = {
    block(21, "E_QSCROPr", {simple, simple}),
    block(22, "E_QSCROPw", {term(s00116_site, s00116), simple}),
    block(23, "E_QCROPr_imp", {simple, simple}),
    block(24, "E_QCRPTRADEr", {term(s00120_site, s00120), term(s00121_site, s00121), simple}),
    block(29, "E_VNCRPFOODg", {simple, simple, simple}),
    block(30, "E_VNCRPFEEDg", {simple, simple, simple}),
    block(31, "E_TFP_LVSTOCK",
          {term(s00129_site, s00129), term(s00130_site, s00130), term(s00131_site, s00131), term(s00132_site, s00132),
           term(s00133_site, s00133), simple}),
    block(32, "E_TFP_LVSTOCKW", {term(s00135_site, s00135), term(s00136_site, s00136), simple}),
    block(33, "E_TFP_PROC_FD",
          {term(s00138_site, s00138), term(s00139_site, s00139), term(s00140_site, s00140), term(s00141_site, s00141),
           term(s00142_site, s00142), simple}),
    block(34, "E_TFP_PROC_FDW", {term(s00144_site, s00144), term(s00145_site, s00145), simple}),
};

constexpr block_step table10[] = {
    block(35, "E_QSFOOD_LIVESTOCK", {term(s00147_site, s00147), simple, simple}),
    block(36, "E_QSFOOD_PRCFOOD", {term(s00150_site, s00150), simple, simple}),
    block(37, "E_QSFOOD_CROP", {term(s00153_site, s00153), simple}),
    block(38, "E_QNCRPFEED", {term(s00155_site, s00155), simple}),
    block(39, "E_QNCRPFOOD", {term(s00157_site, s00157), simple}),
    block(40, "E_QCROPrl",
          {term(s00159_site, s00159), term(s00160_site, s00160), term(s00161_site, s00161), term(s00162_site, s00162),
           term(s00163_site, s00163), term(s00164_site, s00164), term(s00165_site, s00165), simple}),
    block(41, "E_QCROPwi", {term(s00167_site, s00167), simple}),
    block(42, "E_QCROPwr", {term(s00169_site, s00169), simple}),
    block(43, "E_QCROPw", {simple, simple, simple}),
    block(44, "E_QLANDrl", {term(s00174_site, s00174), simple}),
    block(45, "E_QLANDr", {simple, simple}),
    block(46, "E_QLANDwi", {term(s00178_site, s00178), simple}),
    block(47, "E_QLANDwr", {term(s00180_site, s00180), simple}),
};

constexpr block_step table11[] = {
    block(48, "E_QLANDw", {simple, simple, simple}),
    block(49, "E_QYIELDrl", {simple, simple, simple}),
    block(50, "E_QYIELDr", {simple, simple, simple}),
    block(51, "E_QXTR_FEEDrx", {simple, simple}),
    block(52, "E_QXTR_FOODrx", {simple, simple}),
    block(53, "E_QXTR_CROPrx", {term(s00195_site, s00195), simple}),
    block(54, "E_QXTR_FEED", {simple, simple}),
    block(55, "E_QXTR_FOOD", {simple, simple}),
    block(56, "E_QXTR_CROP", {simple, simple}),
    block(57, "E_QXTR_rx", {simple, simple, simple, simple}),
    block(58, "E_QXTR", {simple, simple, simple, simple}),
    block(59, "E_QXTR_all", {simple, simple}),
};

static_assert(vz::generated::equation_tables_agree(agrolat_noadapt_ghg_model::description,
                                                   {table8, table9, table10, table11}));

}  // namespace

std::span<const block_step> equation_blocks(std::int32_t k) {
  switch (k) {
    case 8: return table8;
    case 9: return table9;
    case 10: return table10;
    case 11: return table11;
    default: return {};
  }
}

void m00008(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table8, pass, errmes); }
void m00009(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table9, pass, errmes); }
void m00010(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table10, pass, errmes); }
void m00011(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table11, pass, errmes); }

}  // namespace agrolat_noadapt_ghg_equations
