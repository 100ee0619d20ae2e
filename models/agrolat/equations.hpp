// The equation phase of agrolat: its equation sequencers from m00013 on, their tables of equation
// blocks and terms, and their submatrix routines with their facts (the term's number, the statement
// of its equation, the equation and the variable with their numbers in the model and in the
// condensed system). The sites and tables are checked against the model description when the
// program is compiled (equation_rows.hpp); the simple terms are worked out from their descriptions
// on the Auxiliary Statement file.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"
#include "models/shared/equation_steps.hpp"
#include "models/shared/submatrix_frame.hpp"

namespace agrolat_equations {

using vz::generated::equation_call;
using vz::generated::index_list;
using vz::generated::submatrix_site;

void m00013(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QCROPm to E_QCONS_mkt
void m00014(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QCRPFEED_mkt to E_PCROP_QS
void m00015(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_PCROP_QD to E_QCRPFEED
void m00016(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QNCRPFEED to E_QCROPw
void m00017(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QLANDrl to E_CALORIC_GAP
void m00018(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_QPC_GRAMW to E_MAL_INDEXW
void m00019(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_CALORIC_GAPW to E_BMIf
void m00020(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_AD_FPOPR to E_BMImWa
void m00021(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_AD_MPOPW to E_OV_COUNT_m
void m00022(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_OV_GP_m to E_ML_GP_INM
void m00023(vz::pass_arguments& pass, vz::errmes_t& errmes);  // E_ML_INDM_OECD to E_QXTR_all

// The equation phase of a pass: the sequencers in their order.
inline constexpr vz::sequencer equations[] = {m00013, m00014, m00015, m00016, m00017, m00018,
                                              m00019, m00020, m00021, m00022, m00023};

// The table of equation blocks of sequencer k (13 to 23; empty otherwise).
std::span<const vz::generated::block_step> equation_blocks(std::int32_t k);

// The indices that the failed divisions record.
namespace idx {
inline constexpr index_list r1{{"r", 1}};
inline constexpr index_list y1{{"y", 1}};
inline constexpr index_list y1x1{{"y", 1}, {"XX01", 1}};
inline constexpr index_list g1i3{{"g", 1}, {"i", 3}};
inline constexpr index_list k3g1{{"k", 3}, {"g", 1}};
inline constexpr index_list k3j1{{"k", 3}, {"j", 1}};
inline constexpr index_list g21{{"g", 21}};
inline constexpr index_list g1a22{{"g", 1}, {"a", 22}};
inline constexpr index_list a22g1{{"a", 22}, {"g", 1}};
inline constexpr index_list g1{{"g", 1}};
}  // namespace idx

// The submatrix routines: term number, instruction group, equation (e), variable (v), their
// numbers in the condensed system (q, w), the equation's and the variable's names.

// m00013
inline constexpr submatrix_site s00231_site{231, 180, 18, 2, 1, 1, "E_QCROPm", "p_AOCROPgl"};
inline constexpr submatrix_site s00232_site{232, 180, 18, 5, 1, 2, "E_QCROPm", "p_AFWATERgl"};
inline constexpr submatrix_site s00233_site{233, 180, 18, 15, 1, 3, "E_QCROPm", "p_AFNLANDr"};
inline constexpr submatrix_site s00234_site{234, 180, 18, 22, 1, 4, "E_QCROPm", "p_AOCROPm"};
inline constexpr submatrix_site s00235_site{235, 180, 18, 25, 1, 5, "E_QCROPm", "s_QWATSRFgl"};
inline constexpr submatrix_site s00236_site{236, 180, 18, 26, 1, 6, "E_QCROPm", "s_QWATGRDgl"};
inline constexpr submatrix_site s00237_site{237, 180, 18, 28, 1, 7, "E_QCROPm", "s_QLANDr"};
inline constexpr submatrix_site s00238_site{238, 180, 18, 45, 1, 11, "E_QCROPm", "p_PCROPm"};
inline constexpr submatrix_site s00239_site{239, 180, 18, 46, 1, 12, "E_QCROPm", "p_QCROPm"};
inline constexpr submatrix_site s00244_site{244, 182, 20, 48, 3, 14, "E_QCROPr", "p_PCROPmt"};
inline constexpr submatrix_site s00245_site{245, 184, 22, 42, 4, 8, "E_PCROPm_r", "p_QCROPr"};
inline constexpr submatrix_site s00246_site{246, 184, 22, 43, 4, 9, "E_PCROPm_r", "p_PCROPr"};
inline constexpr submatrix_site s00248_site{248, 184, 22, 48, 4, 14, "E_PCROPm_r", "p_PCROPmt"};
inline constexpr submatrix_site s00267_site{267, 267, 29, 55, 11, 21, "E_QCONS_mkt", "p_QCONS"};
inline constexpr submatrix_site s00268_site{268, 267, 29, 57, 11, 23, "E_QCONS_mkt", "p_P"};
inline constexpr submatrix_site s00269_site{269, 267, 29, 58, 11, 24, "E_QCONS_mkt", "p_PCROP"};
inline constexpr submatrix_site s00270_site{270, 267, 29, 62, 11, 28, "E_QCONS_mkt", "p_QDCROPr"};
inline constexpr submatrix_site s00271_site{271, 267, 29, 64, 11, 30, "E_QCONS_mkt", "p_PCROPr_loc"};
// m00014
inline constexpr submatrix_site s00272_site{272, 271, 30, 51, 12, 17, "E_QCRPFEED_mkt", "p_QCRPFEED"};
inline constexpr submatrix_site s00273_site{273, 271, 30, 57, 12, 23, "E_QCRPFEED_mkt", "p_P"};
inline constexpr submatrix_site s00274_site{274, 271, 30, 58, 12, 24, "E_QCRPFEED_mkt", "p_PCROP"};
inline constexpr submatrix_site s00275_site{275, 271, 30, 62, 12, 28, "E_QCRPFEED_mkt", "p_QDCROPr"};
inline constexpr submatrix_site s00276_site{276, 271, 30, 64, 12, 30, "E_QCRPFEED_mkt", "p_PCROPr_loc"};
inline constexpr submatrix_site s00277_site{277, 275, 31, 52, 13, 18, "E_QCRPFOOD_mkt", "p_QCRPFOOD"};
inline constexpr submatrix_site s00278_site{278, 275, 31, 57, 13, 23, "E_QCRPFOOD_mkt", "p_P"};
inline constexpr submatrix_site s00279_site{279, 275, 31, 58, 13, 24, "E_QCRPFOOD_mkt", "p_PCROP"};
inline constexpr submatrix_site s00280_site{280, 275, 31, 62, 13, 28, "E_QCRPFOOD_mkt", "p_QDCROPr"};
inline constexpr submatrix_site s00281_site{281, 275, 31, 64, 13, 30, "E_QCRPFOOD_mkt", "p_PCROPr_loc"};
inline constexpr submatrix_site s00282_site{282, 277, 32, 57, 14, 23, "E_P", "p_P"};
inline constexpr submatrix_site s00283_site{283, 277, 32, 58, 14, 24, "E_P", "p_PCROP"};
inline constexpr submatrix_site s00284_site{284, 277, 32, 64, 14, 30, "E_P", "p_PCROPr_loc"};
inline constexpr submatrix_site s00285_site{285, 278, 33, 42, 15, 8, "E_QSCROP_mkt", "p_QCROPr"};
inline constexpr submatrix_site s00286_site{286, 278, 33, 43, 15, 9, "E_QSCROP_mkt", "p_PCROPr"};
inline constexpr submatrix_site s00287_site{287, 278, 33, 58, 15, 24, "E_QSCROP_mkt", "p_PCROP"};
inline constexpr submatrix_site s00289_site{289, 278, 33, 64, 15, 30, "E_QSCROP_mkt", "p_PCROPr_loc"};
inline constexpr submatrix_site s00291_site{291, 281, 34, 58, 16, 24, "E_PCROPr", "p_PCROP"};
inline constexpr submatrix_site s00292_site{292, 281, 34, 64, 16, 30, "E_PCROPr", "p_PCROPr_loc"};
inline constexpr submatrix_site s00294_site{294, 282, 35, 62, 17, 28, "E_PCROPr_loc", "p_QDCROPr"};
inline constexpr submatrix_site s00295_site{295, 282, 35, 63, 17, 29, "E_PCROPr_loc", "p_QSCROPr"};
inline constexpr submatrix_site s00296_site{296, 283, 36, 62, 18, 28, "E_PCROP", "p_QDCROPr"};
inline constexpr submatrix_site s00297_site{297, 283, 36, 63, 18, 29, "E_PCROP", "p_QSCROPr"};
inline constexpr submatrix_site s00298_site{298, 287, 37, 42, 19, 8, "E_PCROP_QS", "p_QCROPr", idx::r1};
inline constexpr submatrix_site s00299_site{299, 287, 37, 44, 19, 10, "E_PCROP_QS", "p_VCROPr", idx::r1};

// m00015
inline constexpr submatrix_site s00301_site{301, 291, 38, 55, 20, 21, "E_PCROP_QD", "p_QCONS", idx::r1};
inline constexpr submatrix_site s00302_site{302, 291, 38, 56, 20, 22, "E_PCROP_QD", "p_VCONS", idx::r1};
inline constexpr submatrix_site s00304_site{304, 295, 39, 62, 21, 28, "E_QCRPTRADEr", "p_QDCROPr"};
inline constexpr submatrix_site s00305_site{305, 295, 39, 63, 21, 29, "E_QCRPTRADEr", "p_QSCROPr"};
inline constexpr submatrix_site s00313_site{313, 377, 46, 51, 24, 17, "E_TFP_LVSTOCK", "p_QCRPFEED", idx::r1};
inline constexpr submatrix_site s00314_site{314, 377, 46, 56, 24, 22, "E_TFP_LVSTOCK", "p_VCONS", idx::r1};
inline constexpr submatrix_site s00315_site{315, 377, 46, 57, 24, 23, "E_TFP_LVSTOCK", "p_P", idx::r1};
inline constexpr submatrix_site s00316_site{316, 377, 46, 68, 24, 34, "E_TFP_LVSTOCK", "p_QNCRPFEED", idx::r1};
inline constexpr submatrix_site s00317_site{317, 377, 46, 72, 24, 38, "E_TFP_LVSTOCK", "p_PNCRPFEED", idx::r1};
inline constexpr submatrix_site s00319_site{319, 381, 47, 56, 25, 22, "E_TFP_LVSTOCKW", "p_VCONS", idx::y1x1};
inline constexpr submatrix_site s00320_site{320, 381, 47, 88, 25, 40, "E_TFP_LVSTOCKW", "p_TFP_LVSTOCK", idx::y1};
inline constexpr submatrix_site s00322_site{322, 385, 48, 52, 26, 18, "E_TFP_PROC_FD", "p_QCRPFOOD", idx::r1};
inline constexpr submatrix_site s00323_site{323, 385, 48, 56, 26, 22, "E_TFP_PROC_FD", "p_VCONS", idx::r1};
inline constexpr submatrix_site s00324_site{324, 385, 48, 57, 26, 23, "E_TFP_PROC_FD", "p_P", idx::r1};
inline constexpr submatrix_site s00325_site{325, 385, 48, 69, 26, 35, "E_TFP_PROC_FD", "p_QNCRPFOOD", idx::r1};
inline constexpr submatrix_site s00326_site{326, 385, 48, 73, 26, 39, "E_TFP_PROC_FD", "p_PNCRPFOOD", idx::r1};
inline constexpr submatrix_site s00328_site{328, 389, 49, 56, 27, 22, "E_TFP_PROC_FDW", "p_VCONS", idx::y1x1};
inline constexpr submatrix_site s00329_site{329, 389, 49, 90, 27, 42, "E_TFP_PROC_FDW", "p_TFP_PROC_FD", idx::y1};
inline constexpr submatrix_site s00332_site{332, 390, 50, 55, 28, 21, "E_QCRPFEED", "p_QCONS"};
inline constexpr submatrix_site s00333_site{333, 390, 50, 57, 28, 23, "E_QCRPFEED", "p_P"};

// m00016
inline constexpr submatrix_site s00334_site{334, 391, 51, 55, 29, 21, "E_QNCRPFEED", "p_QCONS"};
inline constexpr submatrix_site s00335_site{335, 391, 51, 57, 29, 23, "E_QNCRPFEED", "p_P"};
inline constexpr submatrix_site s00339_site{339, 392, 52, 55, 30, 21, "E_QCRPFOOD", "p_QCONS"};
inline constexpr submatrix_site s00340_site{340, 392, 52, 57, 30, 23, "E_QCRPFOOD", "p_P"};
inline constexpr submatrix_site s00341_site{341, 393, 53, 55, 31, 21, "E_QNCRPFOOD", "p_QCONS"};
inline constexpr submatrix_site s00342_site{342, 393, 53, 57, 31, 23, "E_QNCRPFOOD", "p_P"};
inline constexpr submatrix_site s00345_site{345, 394, 54, 57, 32, 23, "E_QCONS_LIVESTOCK", "p_P"};
inline constexpr submatrix_site s00347_site{347, 395, 55, 57, 33, 23, "E_QCONS_PRCFOOD", "p_P"};
inline constexpr submatrix_site s00349_site{349, 449, 56, 2, 34, 1, "E_QCROPrl", "p_AOCROPgl"};
inline constexpr submatrix_site s00350_site{350, 449, 56, 5, 34, 2, "E_QCROPrl", "p_AFWATERgl"};
inline constexpr submatrix_site s00351_site{351, 449, 56, 15, 34, 3, "E_QCROPrl", "p_AFNLANDr"};
inline constexpr submatrix_site s00352_site{352, 449, 56, 22, 34, 4, "E_QCROPrl", "p_AOCROPm"};
inline constexpr submatrix_site s00353_site{353, 449, 56, 25, 34, 5, "E_QCROPrl", "s_QWATSRFgl"};
inline constexpr submatrix_site s00354_site{354, 449, 56, 26, 34, 6, "E_QCROPrl", "s_QWATGRDgl"};
inline constexpr submatrix_site s00355_site{355, 449, 56, 28, 34, 7, "E_QCROPrl", "s_QLANDr"};
inline constexpr submatrix_site s00356_site{356, 449, 56, 45, 34, 11, "E_QCROPrl", "p_PCROPm"};
inline constexpr submatrix_site s00357_site{357, 449, 56, 46, 34, 12, "E_QCROPrl", "p_QCROPm"};
inline constexpr submatrix_site s00359_site{359, 451, 57, 92, 35, 44, "E_QCROPwi", "p_QCROPrl"};
inline constexpr submatrix_site s00361_site{361, 453, 58, 92, 36, 44, "E_QCROPwr", "p_QCROPrl"};

// m00017
inline constexpr submatrix_site s00366_site{366, 467, 60, 2, 38, 1, "E_QLANDrl", "p_AOCROPgl"};
inline constexpr submatrix_site s00367_site{367, 467, 60, 5, 38, 2, "E_QLANDrl", "p_AFWATERgl"};
inline constexpr submatrix_site s00368_site{368, 467, 60, 15, 38, 3, "E_QLANDrl", "p_AFNLANDr"};
inline constexpr submatrix_site s00369_site{369, 467, 60, 22, 38, 4, "E_QLANDrl", "p_AOCROPm"};
inline constexpr submatrix_site s00370_site{370, 467, 60, 25, 38, 5, "E_QLANDrl", "s_QWATSRFgl"};
inline constexpr submatrix_site s00371_site{371, 467, 60, 26, 38, 6, "E_QLANDrl", "s_QWATGRDgl"};
inline constexpr submatrix_site s00372_site{372, 467, 60, 28, 38, 7, "E_QLANDrl", "s_QLANDr"};
inline constexpr submatrix_site s00373_site{373, 467, 60, 45, 38, 11, "E_QLANDrl", "p_PCROPm"};
inline constexpr submatrix_site s00374_site{374, 467, 60, 46, 38, 12, "E_QLANDrl", "p_QCROPm"};
inline constexpr submatrix_site s00378_site{378, 471, 62, 96, 40, 48, "E_QLANDwi", "p_QLANDrl"};
inline constexpr submatrix_site s00380_site{380, 473, 63, 96, 41, 48, "E_QLANDwr", "p_QLANDrl"};
inline constexpr submatrix_site s00391_site{391, 502, 67, 59, 45, 25, "E_tmp_CAL_COMM", "p_INC_PC", idx::g1i3};

// m00018
inline constexpr submatrix_site s00406_site{406, 536, 72, 60, 50, 26, "E_QPC_GRAMW", "p_POP", idx::k3g1};
inline constexpr submatrix_site s00407_site{407, 536, 72, 106, 50, 58, "E_QPC_GRAMW", "p_QCONS_GRAM", idx::k3g1};
inline constexpr submatrix_site s00412_site{412, 544, 74, 60, 52, 26, "E_QPC_CALW", "p_POP", idx::k3j1};
inline constexpr submatrix_site s00413_site{413, 544, 74, 115, 52, 67, "E_QPC_CALW", "p_QPC_CAL", idx::k3j1};
inline constexpr submatrix_site s00415_site{415, 548, 75, 103, 53, 55, "E_CALORIES", "p_CAL_COMM"};
inline constexpr submatrix_site s00416_site{416, 548, 75, 113, 53, 65, "E_CALORIES", "p_QPC_GRAM"};
inline constexpr submatrix_site s00421_site{421, 550, 77, 61, 55, 27, "E_QPC_GRAMS", "p_QPC"};
inline constexpr submatrix_site s00423_site{423, 561, 78, 107, 56, 59, "E_MAL_INDEX", "p_MAL_INDEX"};
inline constexpr submatrix_site s00424_site{424, 561, 78, 117, 56, 69, "E_MAL_INDEX", "p_CALORIES"};
inline constexpr submatrix_site s00425_site{425, 562, 79, 108, 57, 60, "E_MAL_GAP_IND", "p_MAL_GAP_IND"};
inline constexpr submatrix_site s00426_site{426, 562, 79, 117, 57, 69, "E_MAL_GAP_IND", "p_CALORIES"};
inline constexpr submatrix_site s00427_site{427, 563, 80, 107, 58, 59, "E_MAL_INDEX_OECD", "p_MAL_INDEX"};
inline constexpr submatrix_site s00428_site{428, 564, 81, 108, 59, 60, "E_MAL_GAP_IND_OECD", "p_MAL_GAP_IND"};
inline constexpr submatrix_site s00429_site{429, 568, 82, 60, 60, 26, "E_CALORIESW", "p_POP", idx::g21};
inline constexpr submatrix_site s00430_site{430, 568, 82, 117, 60, 69, "E_CALORIESW", "p_CALORIES", idx::g21};
inline constexpr submatrix_site s00432_site{432, 572, 83, 60, 61, 26, "E_MIN_CALW", "p_POP", idx::g21};
inline constexpr submatrix_site s00433_site{433, 572, 83, 112, 61, 64, "E_MIN_CALW", "p_MIN_CAL", idx::g21};
inline constexpr submatrix_site s00435_site{435, 576, 84, 60, 62, 26, "E_MAL_INDEXW", "p_POP", idx::g21};
inline constexpr submatrix_site s00436_site{436, 576, 84, 110, 62, 62, "E_MAL_INDEXW", "p_MAL_COUNT", idx::g21};

// m00019
inline constexpr submatrix_site s00438_site{438, 580, 85, 111, 63, 63, "E_CALORIC_GAPW", "p_CALORIC_GAP"};
inline constexpr submatrix_site s00440_site{440, 584, 86, 110, 64, 62, "E_MAL_COUNTW", "p_MAL_COUNT"};
inline constexpr submatrix_site s00442_site{442, 588, 87, 60, 65, 26, "E_MAL_GAP_INDW", "p_POP", idx::g21};
inline constexpr submatrix_site s00443_site{443, 588, 87, 108, 65, 60, "E_MAL_GAP_INDW", "p_MAL_GAP_IND", idx::g21};
inline constexpr submatrix_site s00445_site{445, 592, 88, 109, 66, 61, "E_MAL_GAPW", "p_MAL_GAP", idx::g21};
inline constexpr submatrix_site s00446_site{446, 592, 88, 110, 66, 62, "E_MAL_GAPW", "p_MAL_COUNT", idx::g21};
inline constexpr submatrix_site s00450_site{450, 598, 89, 55, 67, 21, "E_QCRPTOT", "p_QCONS"};
inline constexpr submatrix_site s00454_site{454, 600, 90, 55, 68, 21, "E_QCRPTOTW", "p_QCONS"};

// m00020
inline constexpr submatrix_site s00483_site{483, 666, 102, 134, 80, 86, "E_BMIfR", "p_AD_FPOP", idx::g1a22};
inline constexpr submatrix_site s00484_site{484, 666, 102, 139, 80, 91, "E_BMIfR", "p_BMIf", idx::g1a22};
inline constexpr submatrix_site s00485_site{485, 666, 102, 140, 80, 92, "E_BMIfR", "p_AD_FPOPR", idx::g1a22};
inline constexpr submatrix_site s00489_site{489, 674, 104, 134, 82, 86, "E_BMIfWa", "p_AD_FPOP", idx::a22g1};
inline constexpr submatrix_site s00490_site{490, 674, 104, 139, 82, 91, "E_BMIfWa", "p_BMIf", idx::a22g1};
inline constexpr submatrix_site s00491_site{491, 674, 104, 142, 82, 94, "E_BMIfWa", "p_AD_FPOPW_a", idx::a22g1};
inline constexpr submatrix_site s00495_site{495, 682, 106, 140, 84, 92, "E_BMIfW", "p_AD_FPOPR", idx::g1};
inline constexpr submatrix_site s00496_site{496, 682, 106, 141, 84, 93, "E_BMIfW", "p_BMIfR", idx::g1};
inline constexpr submatrix_site s00497_site{497, 682, 106, 144, 84, 96, "E_BMIfW", "p_AD_FPOPW", idx::g1};
inline constexpr submatrix_site s00509_site{509, 717, 111, 146, 89, 98, "E_BMImR", "p_AD_MPOP", idx::g1a22};
inline constexpr submatrix_site s00510_site{510, 717, 111, 151, 89, 103, "E_BMImR", "p_BMIm", idx::g1a22};
inline constexpr submatrix_site s00511_site{511, 717, 111, 152, 89, 104, "E_BMImR", "p_AD_MPOPR", idx::g1a22};
inline constexpr submatrix_site s00515_site{515, 725, 113, 146, 91, 98, "E_BMImWa", "p_AD_MPOP", idx::a22g1};
inline constexpr submatrix_site s00516_site{516, 725, 113, 151, 91, 103, "E_BMImWa", "p_BMIm", idx::a22g1};
inline constexpr submatrix_site s00517_site{517, 725, 113, 154, 91, 106, "E_BMImWa", "p_AD_MPOPW_a", idx::a22g1};

// m00021
inline constexpr submatrix_site s00521_site{521, 733, 115, 152, 93, 104, "E_BMImW", "p_AD_MPOPR", idx::g1};
inline constexpr submatrix_site s00522_site{522, 733, 115, 153, 93, 105, "E_BMImW", "p_BMImR", idx::g1};
inline constexpr submatrix_site s00523_site{523, 733, 115, 156, 93, 108, "E_BMImW", "p_AD_MPOPW", idx::g1};
inline constexpr submatrix_site s00539_site{539, 770, 121, 140, 99, 92, "E_MAX_CALW_f", "p_AD_FPOPR", idx::g1};
inline constexpr submatrix_site s00540_site{540, 770, 121, 163, 99, 115, "E_MAX_CALW_f", "p_MAX_CAL_f", idx::g1};
inline constexpr submatrix_site s00542_site{542, 774, 122, 140, 100, 92, "E_OV_INDW_f", "p_AD_FPOPR", idx::g1};
inline constexpr submatrix_site s00543_site{543, 774, 122, 161, 100, 113, "E_OV_INDW_f", "p_OV_CNT_f", idx::g1};
inline constexpr submatrix_site s00549_site{549, 786, 125, 140, 103, 92, "E_OV_GP_INDW_f", "p_AD_FPOPR", idx::g1};
inline constexpr submatrix_site s00550_site{550, 786, 125, 159, 103, 111, "E_OV_GP_INDW_f", "p_OV_GP_IND_f", idx::g1};
inline constexpr submatrix_site s00552_site{552, 790, 126, 160, 104, 112, "E_OV_GPW_f", "p_OV_GP_f", idx::g1};
inline constexpr submatrix_site s00553_site{553, 790, 126, 161, 104, 113, "E_OV_GPW_f", "p_OV_CNT_f", idx::g1};

// m00022
inline constexpr submatrix_site s00569_site{569, 827, 132, 152, 110, 104, "E_MAX_CALW_m", "p_AD_MPOPR", idx::g1};
inline constexpr submatrix_site s00570_site{570, 827, 132, 175, 110, 127, "E_MAX_CALW_m", "p_MAX_CAL_m", idx::g1};
inline constexpr submatrix_site s00572_site{572, 831, 133, 152, 111, 104, "E_OV_INDW_m", "p_AD_MPOPR", idx::g1};
inline constexpr submatrix_site s00573_site{573, 831, 133, 173, 111, 125, "E_OV_INDW_m", "p_OV_CNT_m", idx::g1};
inline constexpr submatrix_site s00579_site{579, 843, 136, 152, 114, 104, "E_OV_GP_INDW_m", "p_AD_MPOPR", idx::g1};
inline constexpr submatrix_site s00580_site{580, 843, 136, 171, 114, 123, "E_OV_GP_INDW_m", "p_OV_GP_IND_m", idx::g1};
inline constexpr submatrix_site s00582_site{582, 847, 137, 172, 115, 124, "E_OV_GPW_m", "p_OV_GP_m", idx::g1};
inline constexpr submatrix_site s00583_site{583, 847, 137, 173, 115, 125, "E_OV_GPW_m", "p_OV_CNT_m", idx::g1};
inline constexpr submatrix_site s00595_site{595, 879, 141, 117, 119, 69, "E_ML_INDM", "p_CALORIES"};
inline constexpr submatrix_site s00596_site{596, 879, 141, 182, 119, 134, "E_ML_INDM", "p_ML_INDM"};
inline constexpr submatrix_site s00597_site{597, 880, 142, 117, 120, 69, "E_ML_GP_INM", "p_CALORIES"};
inline constexpr submatrix_site s00598_site{598, 880, 142, 183, 120, 135, "E_ML_GP_INM", "p_ML_GP_INM"};

// m00023
inline constexpr submatrix_site s00599_site{599, 881, 143, 182, 121, 134, "E_ML_INDM_OECD", "p_ML_INDM"};
inline constexpr submatrix_site s00600_site{600, 882, 144, 183, 122, 135, "E_ML_GP_INM_OECD", "p_ML_GP_INM"};
inline constexpr submatrix_site s00611_site{611, 914, 148, 117, 126, 69, "E_ML_INDF", "p_CALORIES"};
inline constexpr submatrix_site s00612_site{612, 914, 148, 188, 126, 140, "E_ML_INDF", "p_ML_INDF"};
inline constexpr submatrix_site s00613_site{613, 915, 149, 117, 127, 69, "E_ML_GP_INF", "p_CALORIES"};
inline constexpr submatrix_site s00614_site{614, 915, 149, 189, 127, 141, "E_ML_GP_INF", "p_ML_GP_INF"};
inline constexpr submatrix_site s00615_site{615, 916, 150, 188, 128, 140, "E_ML_INDF_OECD", "p_ML_INDF"};
inline constexpr submatrix_site s00616_site{616, 917, 151, 189, 129, 141, "E_ML_GP_INF_OECD", "p_ML_GP_INF"};
inline constexpr submatrix_site s00621_site{621, 943, 154, 63, 132, 29, "E_QXTR_CROPrx", "p_QSCROPr"};

// m00013
void s00231(const equation_call& call); void s00232(const equation_call& call);
void s00233(const equation_call& call); void s00234(const equation_call& call);
void s00235(const equation_call& call); void s00236(const equation_call& call);
void s00237(const equation_call& call); void s00238(const equation_call& call);
void s00239(const equation_call& call); void s00244(const equation_call& call);
void s00245(const equation_call& call); void s00246(const equation_call& call);
void s00248(const equation_call& call); void s00267(const equation_call& call);
void s00268(const equation_call& call); void s00269(const equation_call& call);
void s00270(const equation_call& call); void s00271(const equation_call& call);
// m00014
void s00272(const equation_call& call); void s00273(const equation_call& call);
void s00274(const equation_call& call); void s00275(const equation_call& call);
void s00276(const equation_call& call); void s00277(const equation_call& call);
void s00278(const equation_call& call); void s00279(const equation_call& call);
void s00280(const equation_call& call); void s00281(const equation_call& call);
void s00282(const equation_call& call); void s00283(const equation_call& call);
void s00284(const equation_call& call); void s00285(const equation_call& call);
void s00286(const equation_call& call); void s00287(const equation_call& call);
void s00289(const equation_call& call); void s00291(const equation_call& call);
void s00292(const equation_call& call); void s00294(const equation_call& call);
void s00295(const equation_call& call); void s00296(const equation_call& call);
void s00297(const equation_call& call); void s00298(const equation_call& call);
void s00299(const equation_call& call);

// m00015
void s00301(const equation_call& call); void s00302(const equation_call& call);
void s00304(const equation_call& call); void s00305(const equation_call& call);
void s00313(const equation_call& call); void s00314(const equation_call& call);
void s00315(const equation_call& call); void s00316(const equation_call& call);
void s00317(const equation_call& call); void s00319(const equation_call& call);
void s00320(const equation_call& call); void s00322(const equation_call& call);
void s00323(const equation_call& call); void s00324(const equation_call& call);
void s00325(const equation_call& call); void s00326(const equation_call& call);
void s00328(const equation_call& call); void s00329(const equation_call& call);
void s00332(const equation_call& call); void s00333(const equation_call& call);
// m00016
void s00334(const equation_call& call); void s00335(const equation_call& call);
void s00339(const equation_call& call); void s00340(const equation_call& call);
void s00341(const equation_call& call); void s00342(const equation_call& call);
void s00345(const equation_call& call); void s00347(const equation_call& call);
void s00349(const equation_call& call); void s00350(const equation_call& call);
void s00351(const equation_call& call); void s00352(const equation_call& call);
void s00353(const equation_call& call); void s00354(const equation_call& call);
void s00355(const equation_call& call); void s00356(const equation_call& call);
void s00357(const equation_call& call); void s00359(const equation_call& call);
void s00361(const equation_call& call);
// m00017
void s00366(const equation_call& call); void s00367(const equation_call& call);
void s00368(const equation_call& call); void s00369(const equation_call& call);
void s00370(const equation_call& call); void s00371(const equation_call& call);
void s00372(const equation_call& call); void s00373(const equation_call& call);
void s00374(const equation_call& call); void s00378(const equation_call& call);
void s00380(const equation_call& call); void s00391(const equation_call& call);
// m00018
void s00406(const equation_call& call); void s00407(const equation_call& call);
void s00412(const equation_call& call); void s00413(const equation_call& call);
void s00415(const equation_call& call); void s00416(const equation_call& call);
void s00421(const equation_call& call); void s00423(const equation_call& call);
void s00424(const equation_call& call); void s00425(const equation_call& call);
void s00426(const equation_call& call); void s00427(const equation_call& call);
void s00428(const equation_call& call); void s00429(const equation_call& call);
void s00430(const equation_call& call); void s00432(const equation_call& call);
void s00433(const equation_call& call); void s00435(const equation_call& call);
void s00436(const equation_call& call);
// m00019
void s00438(const equation_call& call); void s00440(const equation_call& call);
void s00442(const equation_call& call); void s00443(const equation_call& call);
void s00445(const equation_call& call); void s00446(const equation_call& call);
void s00450(const equation_call& call); void s00454(const equation_call& call);
// m00020
void s00483(const equation_call& call); void s00484(const equation_call& call);
void s00485(const equation_call& call); void s00489(const equation_call& call);
void s00490(const equation_call& call); void s00491(const equation_call& call);
void s00495(const equation_call& call); void s00496(const equation_call& call);
void s00497(const equation_call& call); void s00509(const equation_call& call);
void s00510(const equation_call& call); void s00511(const equation_call& call);
void s00515(const equation_call& call); void s00516(const equation_call& call);
void s00517(const equation_call& call);
// m00021
void s00521(const equation_call& call); void s00522(const equation_call& call);
void s00523(const equation_call& call); void s00539(const equation_call& call);
void s00540(const equation_call& call); void s00542(const equation_call& call);
void s00543(const equation_call& call); void s00549(const equation_call& call);
void s00550(const equation_call& call); void s00552(const equation_call& call);
void s00553(const equation_call& call);
// m00022
void s00569(const equation_call& call); void s00570(const equation_call& call);
void s00572(const equation_call& call); void s00573(const equation_call& call);
void s00579(const equation_call& call); void s00580(const equation_call& call);
void s00582(const equation_call& call); void s00583(const equation_call& call);
void s00595(const equation_call& call); void s00596(const equation_call& call);
void s00597(const equation_call& call); void s00598(const equation_call& call);
// m00023
void s00599(const equation_call& call); void s00600(const equation_call& call);
void s00611(const equation_call& call); void s00612(const equation_call& call);
void s00613(const equation_call& call); void s00614(const equation_call& call);
void s00615(const equation_call& call); void s00616(const equation_call& call);
void s00621(const equation_call& call);

}  // namespace agrolat_equations
