// The equation phase of agrolat_noAdapt_ghg: its four equation sequencers m00008 to m00011, their
// tables of equation blocks and terms, and its 55 submatrix routines with their facts (the term's
// number, the statement of its equation, the equation and the variable with their numbers in the
// model and in the condensed system). The sites and tables are checked against the model
// description when the program is compiled (equation_rows.hpp); the 78 simple terms are described
// on the Auxiliary Statement file, which the model kit writes from the description.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "models/shared/equation_steps.hpp"
#include "models/shared/submatrix_frame.hpp"

namespace agrolat_noadapt_ghg_equations {

using vz::generated::equation_call;
using vz::generated::index_list;
using vz::generated::submatrix_site;

void m00008(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QCROPm to E_QCRP_AVL
void m00009(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QSCROPr to E_TFP_PROC_FDW
void m00010(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QSFOOD_LIVESTOCK to E_QLANDwr
void m00011(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QLANDw to E_QXTR_all

// The sequencers in the order the main program calls them in the equation phase of every pass.
inline constexpr vz::sequencer equations[] = {m00008, m00009, m00010, m00011};

// The table of equation blocks of sequencer k (8 to 11; empty otherwise).
std::span<const vz::generated::block_step> equation_blocks(std::int32_t k);

// The indices that the failed divisions of the productivity terms record.
namespace idx {
inline constexpr index_list r1{{"r", 1}};
inline constexpr index_list y1{{"y", 1}};
inline constexpr index_list y1x1{{"y", 1}, {"XX01", 1}};
}  // namespace idx

// The submatrix routines: term number, instruction group, equation (e), variable (v), their
// numbers in the condensed system (q, w), the equation's and the variable's names.

// m00008
inline constexpr submatrix_site s00080_site{80, 110, 11, 1, 1, 1, "E_QCROPm", "p_AOCROPgl"};
inline constexpr submatrix_site s00081_site{81, 110, 11, 4, 1, 2, "E_QCROPm", "p_AFWATERgl"};
inline constexpr submatrix_site s00082_site{82, 110, 11, 14, 1, 3, "E_QCROPm", "p_AFNLANDr"};
inline constexpr submatrix_site s00083_site{83, 110, 11, 21, 1, 4, "E_QCROPm", "p_AOCROPm"};
inline constexpr submatrix_site s00084_site{84, 110, 11, 25, 1, 5, "E_QCROPm", "s_QWATSRFgl"};
inline constexpr submatrix_site s00085_site{85, 110, 11, 26, 1, 6, "E_QCROPm", "s_QWATGRDgl"};
inline constexpr submatrix_site s00086_site{86, 110, 11, 28, 1, 7, "E_QCROPm", "s_QLANDr"};
inline constexpr submatrix_site s00089_site{89, 111, 12, 35, 2, 9, "E_QCROPr", "p_QCROPm"};
inline constexpr submatrix_site s00093_site{93, 155, 14, 44, 4, 18, "E_QPC_1", "p_INC_PC"};
inline constexpr submatrix_site s00094_site{94, 155, 14, 46, 4, 20, "E_QPC_1", "p_QPC"};
inline constexpr submatrix_site s00095_site{95, 155, 14, 47, 4, 21, "E_QPC_1", "p_QSFOOD"};
inline constexpr submatrix_site s00096_site{96, 158, 15, 44, 5, 18, "E_QPC_2", "p_INC_PC"};
inline constexpr submatrix_site s00097_site{97, 158, 15, 46, 5, 20, "E_QPC_2", "p_QPC"};
inline constexpr submatrix_site s00098_site{98, 158, 15, 47, 5, 21, "E_QPC_2", "p_QSFOOD"};
inline constexpr submatrix_site s00099_site{99, 161, 16, 44, 6, 18, "E_QPC_3", "p_INC_PC"};
inline constexpr submatrix_site s00100_site{100, 161, 16, 46, 6, 20, "E_QPC_3", "p_QPC"};
inline constexpr submatrix_site s00101_site{101, 161, 16, 47, 6, 21, "E_QPC_3", "p_QSFOOD"};
inline constexpr submatrix_site s00102_site{102, 164, 17, 44, 7, 18, "E_QPC_4", "p_INC_PC"};
inline constexpr submatrix_site s00103_site{103, 164, 17, 46, 7, 20, "E_QPC_4", "p_QPC"};
inline constexpr submatrix_site s00111_site{111, 184, 20, 49, 10, 23, "E_QCRP_AVL", "p_QSCROPr"};

// m00009
inline constexpr submatrix_site s00116_site{116, 189, 22, 49, 12, 23, "E_QSCROPw", "p_QSCROPr"};
inline constexpr submatrix_site s00120_site{120, 194, 24, 48, 14, 22, "E_QCRPTRADEr", "p_QDCROPr"};
inline constexpr submatrix_site s00121_site{121, 194, 24, 49, 14, 23, "E_QCRPTRADEr", "p_QSCROPr"};
inline constexpr submatrix_site s00129_site{129, 272, 31, 37, 17, 11, "E_TFP_LVSTOCK", "p_QCRPFEED", idx::r1};
inline constexpr submatrix_site s00130_site{130, 272, 31, 42, 17, 16, "E_TFP_LVSTOCK", "p_VCONS", idx::r1};
inline constexpr submatrix_site s00131_site{131, 272, 31, 43, 17, 17, "E_TFP_LVSTOCK", "p_P", idx::r1};
inline constexpr submatrix_site s00132_site{132, 272, 31, 54, 17, 28, "E_TFP_LVSTOCK", "p_QNCRPFEED", idx::r1};
inline constexpr submatrix_site s00133_site{133, 272, 31, 58, 17, 32, "E_TFP_LVSTOCK", "p_PNCRPFEED", idx::r1};
inline constexpr submatrix_site s00135_site{135, 276, 32, 42, 18, 16, "E_TFP_LVSTOCKW", "p_VCONS", idx::y1x1};
inline constexpr submatrix_site s00136_site{136, 276, 32, 74, 18, 34, "E_TFP_LVSTOCKW", "p_TFP_LVSTOCK", idx::y1};
inline constexpr submatrix_site s00138_site{138, 280, 33, 38, 19, 12, "E_TFP_PROC_FD", "p_QCRPFOOD", idx::r1};
inline constexpr submatrix_site s00139_site{139, 280, 33, 42, 19, 16, "E_TFP_PROC_FD", "p_VCONS", idx::r1};
inline constexpr submatrix_site s00140_site{140, 280, 33, 43, 19, 17, "E_TFP_PROC_FD", "p_P", idx::r1};
inline constexpr submatrix_site s00141_site{141, 280, 33, 55, 19, 29, "E_TFP_PROC_FD", "p_QNCRPFOOD", idx::r1};
inline constexpr submatrix_site s00142_site{142, 280, 33, 59, 19, 33, "E_TFP_PROC_FD", "p_PNCRPFOOD", idx::r1};
inline constexpr submatrix_site s00144_site{144, 284, 34, 42, 20, 16, "E_TFP_PROC_FDW", "p_VCONS", idx::y1x1};
inline constexpr submatrix_site s00145_site{145, 284, 34, 76, 20, 36, "E_TFP_PROC_FDW", "p_TFP_PROC_FD", idx::y1};

// m00010
inline constexpr submatrix_site s00147_site{147, 285, 35, 47, 21, 21, "E_QSFOOD_LIVESTOCK", "p_QSFOOD"};
inline constexpr submatrix_site s00150_site{150, 286, 36, 47, 22, 21, "E_QSFOOD_PRCFOOD", "p_QSFOOD"};
inline constexpr submatrix_site s00153_site{153, 287, 37, 47, 23, 21, "E_QSFOOD_CROP", "p_QSFOOD"};
inline constexpr submatrix_site s00155_site{155, 288, 38, 41, 24, 15, "E_QNCRPFEED", "p_QCONS"};
inline constexpr submatrix_site s00157_site{157, 289, 39, 41, 25, 15, "E_QNCRPFOOD", "p_QCONS"};
inline constexpr submatrix_site s00159_site{159, 335, 40, 1, 26, 1, "E_QCROPrl", "p_AOCROPgl"};
inline constexpr submatrix_site s00160_site{160, 335, 40, 4, 26, 2, "E_QCROPrl", "p_AFWATERgl"};
inline constexpr submatrix_site s00161_site{161, 335, 40, 14, 26, 3, "E_QCROPrl", "p_AFNLANDr"};
inline constexpr submatrix_site s00162_site{162, 335, 40, 21, 26, 4, "E_QCROPrl", "p_AOCROPm"};
inline constexpr submatrix_site s00163_site{163, 335, 40, 25, 26, 5, "E_QCROPrl", "s_QWATSRFgl"};
inline constexpr submatrix_site s00164_site{164, 335, 40, 26, 26, 6, "E_QCROPrl", "s_QWATGRDgl"};
inline constexpr submatrix_site s00165_site{165, 335, 40, 28, 26, 7, "E_QCROPrl", "s_QLANDr"};
inline constexpr submatrix_site s00167_site{167, 339, 41, 78, 27, 38, "E_QCROPwi", "p_QCROPrl"};
inline constexpr submatrix_site s00169_site{169, 343, 42, 78, 28, 38, "E_QCROPwr", "p_QCROPrl"};
inline constexpr submatrix_site s00174_site{174, 357, 44, 28, 30, 7, "E_QLANDrl", "s_QLANDr"};
inline constexpr submatrix_site s00178_site{178, 361, 46, 82, 32, 42, "E_QLANDwi", "p_QLANDrl"};
inline constexpr submatrix_site s00180_site{180, 363, 47, 82, 33, 42, "E_QLANDwr", "p_QLANDrl"};

// m00011
inline constexpr submatrix_site s00195_site{195, 399, 53, 49, 39, 23, "E_QXTR_CROPrx", "p_QSCROPr"};

// m00008
void s00080(const equation_call& call); void s00081(const equation_call& call);
void s00082(const equation_call& call); void s00083(const equation_call& call);
void s00084(const equation_call& call); void s00085(const equation_call& call);
void s00086(const equation_call& call); void s00089(const equation_call& call);
void s00093(const equation_call& call); void s00094(const equation_call& call);
void s00095(const equation_call& call); void s00096(const equation_call& call);
void s00097(const equation_call& call); void s00098(const equation_call& call);
void s00099(const equation_call& call); void s00100(const equation_call& call);
void s00101(const equation_call& call); void s00102(const equation_call& call);
void s00103(const equation_call& call); void s00111(const equation_call& call);
// m00009
void s00116(const equation_call& call); void s00120(const equation_call& call);
void s00121(const equation_call& call); void s00129(const equation_call& call);
void s00130(const equation_call& call); void s00131(const equation_call& call);
void s00132(const equation_call& call); void s00133(const equation_call& call);
void s00135(const equation_call& call); void s00136(const equation_call& call);
void s00138(const equation_call& call); void s00139(const equation_call& call);
void s00140(const equation_call& call); void s00141(const equation_call& call);
void s00142(const equation_call& call); void s00144(const equation_call& call);
void s00145(const equation_call& call);
// m00010
void s00147(const equation_call& call); void s00150(const equation_call& call);
void s00153(const equation_call& call); void s00155(const equation_call& call);
void s00157(const equation_call& call); void s00159(const equation_call& call);
void s00160(const equation_call& call); void s00161(const equation_call& call);
void s00162(const equation_call& call); void s00163(const equation_call& call);
void s00164(const equation_call& call); void s00165(const equation_call& call);
void s00167(const equation_call& call); void s00169(const equation_call& call);
void s00174(const equation_call& call); void s00178(const equation_call& call);
void s00180(const equation_call& call);
// m00011
void s00195(const equation_call& call);

}  // namespace agrolat_noadapt_ghg_equations
