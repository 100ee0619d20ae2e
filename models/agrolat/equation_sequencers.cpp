// The equation sequencers of agrolat, m00013 to m00023: the 138 blocks of the condensed system with
// their terms in the model's order, checked against the model description when compiled (every
// block and every term of the description in these tables).
#include "models/agrolat/equations.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/shared/equation_rows.hpp"

namespace agrolat_equations {

namespace {

using vz::generated::block;
using vz::generated::block_step;
using vz::generated::term;
constexpr auto simple = vz::generated::simple_term;

constexpr block_step table13[] = {
    block(18, "E_QCROPm", {term(s00231_site, s00231), term(s00232_site, s00232), term(s00233_site, s00233), term(s00234_site, s00234), term(s00235_site, s00235), term(s00236_site, s00236), term(s00237_site, s00237), term(s00238_site, s00238), term(s00239_site, s00239)}),
    block(19, "E_PCROPmt", {simple, simple, simple}),
    block(20, "E_QCROPr", {simple, term(s00244_site, s00244)}),
    block(22, "E_PCROPm_r", {term(s00245_site, s00245), term(s00246_site, s00246), simple, term(s00248_site, s00248)}),
    block(23, "E_VCROPm", {simple, simple, simple}),
    block(24, "E_VCROPr", {simple, simple, simple}),
    block(25, "E_QCRPBIOF", {simple, simple, simple}),
    block(26, "E_QPC", {simple, simple, simple}),
    block(27, "E_QCONS", {simple, simple, simple}),
    block(28, "E_VCONS", {simple, simple, simple}),
    block(29, "E_QCONS_mkt", {term(s00267_site, s00267), term(s00268_site, s00268), term(s00269_site, s00269), term(s00270_site, s00270), term(s00271_site, s00271)}),
};
constexpr block_step table14[] = {
    block(30, "E_QCRPFEED_mkt", {term(s00272_site, s00272), term(s00273_site, s00273), term(s00274_site, s00274), term(s00275_site, s00275), term(s00276_site, s00276)}),
    block(31, "E_QCRPFOOD_mkt", {term(s00277_site, s00277), term(s00278_site, s00278), term(s00279_site, s00279), term(s00280_site, s00280), term(s00281_site, s00281)}),
    block(32, "E_P", {term(s00282_site, s00282), term(s00283_site, s00283), term(s00284_site, s00284)}),
    block(33, "E_QSCROP_mkt", {term(s00285_site, s00285), term(s00286_site, s00286), term(s00287_site, s00287), simple, term(s00289_site, s00289)}),
    block(34, "E_PCROPr", {simple, term(s00291_site, s00291), term(s00292_site, s00292)}),
    block(35, "E_PCROPr_loc", {simple, term(s00294_site, s00294), term(s00295_site, s00295)}),
    block(36, "E_PCROP", {term(s00296_site, s00296), term(s00297_site, s00297)}),
    block(37, "E_PCROP_QS", {term(s00298_site, s00298), term(s00299_site, s00299), simple}),
};

constexpr block_step table15[] = {
    block(38, "E_PCROP_QD", {term(s00301_site, s00301), term(s00302_site, s00302), simple}),
    block(39, "E_QCRPTRADEr", {term(s00304_site, s00304), term(s00305_site, s00305), simple}),
    block(44, "E_VNCRPFOODg", {simple, simple, simple}),
    block(45, "E_VNCRPFEEDg", {simple, simple, simple}),
    block(46, "E_TFP_LVSTOCK", {term(s00313_site, s00313), term(s00314_site, s00314), term(s00315_site, s00315), term(s00316_site, s00316), term(s00317_site, s00317), simple}),
    block(47, "E_TFP_LVSTOCKW", {term(s00319_site, s00319), term(s00320_site, s00320), simple}),
    block(48, "E_TFP_PROC_FD", {term(s00322_site, s00322), term(s00323_site, s00323), term(s00324_site, s00324), term(s00325_site, s00325), term(s00326_site, s00326), simple}),
    block(49, "E_TFP_PROC_FDW", {term(s00328_site, s00328), term(s00329_site, s00329), simple}),
    block(50, "E_QCRPFEED", {simple, term(s00332_site, s00332), term(s00333_site, s00333)}),
};

constexpr block_step table16[] = {
    block(51, "E_QNCRPFEED", {term(s00334_site, s00334), term(s00335_site, s00335), simple, simple}),
    block(52, "E_QCRPFOOD", {simple, term(s00339_site, s00339), term(s00340_site, s00340)}),
    block(53, "E_QNCRPFOOD", {term(s00341_site, s00341), term(s00342_site, s00342), simple, simple}),
    block(54, "E_QCONS_LIVESTOCK", {term(s00345_site, s00345), simple}),
    block(55, "E_QCONS_PRCFOOD", {term(s00347_site, s00347), simple}),
    block(56, "E_QCROPrl", {term(s00349_site, s00349), term(s00350_site, s00350), term(s00351_site, s00351), term(s00352_site, s00352), term(s00353_site, s00353), term(s00354_site, s00354), term(s00355_site, s00355), term(s00356_site, s00356), term(s00357_site, s00357), simple}),
    block(57, "E_QCROPwi", {term(s00359_site, s00359), simple}),
    block(58, "E_QCROPwr", {term(s00361_site, s00361), simple}),
    block(59, "E_QCROPw", {simple, simple, simple}),
};

constexpr block_step table17[] = {
    block(60, "E_QLANDrl", {term(s00366_site, s00366), term(s00367_site, s00367), term(s00368_site, s00368), term(s00369_site, s00369), term(s00370_site, s00370), term(s00371_site, s00371), term(s00372_site, s00372), term(s00373_site, s00373), term(s00374_site, s00374), simple}),
    block(61, "E_QLANDr", {simple, simple}),
    block(62, "E_QLANDwi", {term(s00378_site, s00378), simple}),
    block(63, "E_QLANDwr", {term(s00380_site, s00380), simple}),
    block(64, "E_QLANDw", {simple, simple, simple}),
    block(65, "E_QYIELDrl", {simple, simple, simple}),
    block(66, "E_QYIELDr", {simple, simple, simple}),
    block(67, "E_tmp_CAL_COMM", {term(s00391_site, s00391), simple, simple}),
    block(68, "E_CAL_COMM", {simple, simple}),
    block(69, "E_MAL_COUNT", {simple, simple, simple}),
    block(70, "E_MAL_GAP", {simple, simple, simple, simple}),
    block(71, "E_CALORIC_GAP", {simple, simple, simple}),
};
constexpr block_step table18[] = {
    block(72, "E_QPC_GRAMW", {term(s00406_site, s00406), term(s00407_site, s00407), simple}),
    block(73, "E_QPC_CAL", {simple, simple, simple}),
    block(74, "E_QPC_CALW", {term(s00412_site, s00412), term(s00413_site, s00413), simple}),
    block(75, "E_CALORIES", {term(s00415_site, s00415), term(s00416_site, s00416), simple}),
    block(76, "E_QCONS_GRAM", {simple, simple, simple}),
    block(77, "E_QPC_GRAMS", {term(s00421_site, s00421), simple}),
    block(78, "E_MAL_INDEX", {term(s00423_site, s00423), term(s00424_site, s00424)}),
    block(79, "E_MAL_GAP_IND", {term(s00425_site, s00425), term(s00426_site, s00426)}),
    block(80, "E_MAL_INDEX_OECD", {term(s00427_site, s00427)}),
    block(81, "E_MAL_GAP_IND_OECD", {term(s00428_site, s00428)}),
    block(82, "E_CALORIESW", {term(s00429_site, s00429), term(s00430_site, s00430), simple}),
    block(83, "E_MIN_CALW", {term(s00432_site, s00432), term(s00433_site, s00433), simple}),
    block(84, "E_MAL_INDEXW", {term(s00435_site, s00435), term(s00436_site, s00436), simple}),
};
constexpr block_step table19[] = {
    block(85, "E_CALORIC_GAPW", {term(s00438_site, s00438), simple}),
    block(86, "E_MAL_COUNTW", {term(s00440_site, s00440), simple}),
    block(87, "E_MAL_GAP_INDW", {term(s00442_site, s00442), term(s00443_site, s00443), simple}),
    block(88, "E_MAL_GAPW", {term(s00445_site, s00445), term(s00446_site, s00446), simple}),
    block(89, "E_QCRPTOT", {simple, simple, term(s00450_site, s00450), simple}),
    block(90, "E_QCRPTOTW", {simple, simple, term(s00454_site, s00454), simple}),
    block(91, "E_C_EMISg", {simple, simple}),
    block(92, "E_C_YIELDg", {simple, simple}),
    block(93, "E_C_QCROPg", {simple, simple, simple}),
    block(94, "E_EE_FACTORg", {simple, simple, simple}),
    block(95, "E_C_QCROPW", {simple, simple}),
    block(96, "E_C_YIELDW", {simple, simple, simple}),
    block(97, "E_C_EMISW", {simple, simple}),
    block(98, "E_Excalf", {simple, simple, simple}),
    block(99, "E_Caleff", {simple, simple}),
    block(100, "E_BMIf", {simple, simple, simple}),
};
constexpr block_step table20[] = {
    block(101, "E_AD_FPOPR", {simple, simple}),
    block(102, "E_BMIfR", {term(s00483_site, s00483), term(s00484_site, s00484), term(s00485_site, s00485), simple}),
    block(103, "E_AD_FPOPW_a", {simple, simple}),
    block(104, "E_BMIfWa", {term(s00489_site, s00489), term(s00490_site, s00490), term(s00491_site, s00491), simple}),
    block(105, "E_AD_FPOPW", {simple, simple}),
    block(106, "E_BMIfW", {term(s00495_site, s00495), term(s00496_site, s00496), term(s00497_site, s00497), simple}),
    block(107, "E_Excalm", {simple, simple, simple}),
    block(108, "E_Calefm", {simple, simple}),
    block(109, "E_BMIm", {simple, simple, simple}),
    block(110, "E_AD_MPOPR", {simple, simple}),
    block(111, "E_BMImR", {term(s00509_site, s00509), term(s00510_site, s00510), term(s00511_site, s00511), simple}),
    block(112, "E_AD_MPOPW_a", {simple, simple}),
    block(113, "E_BMImWa", {term(s00515_site, s00515), term(s00516_site, s00516), term(s00517_site, s00517), simple}),
};
constexpr block_step table21[] = {
    block(114, "E_AD_MPOPW", {simple, simple}),
    block(115, "E_BMImW", {term(s00521_site, s00521), term(s00522_site, s00522), term(s00523_site, s00523), simple}),
    block(116, "E_OV_COUNT_f", {simple, simple, simple}),
    block(117, "E_OV_GP_f", {simple, simple, simple, simple}),
    block(118, "E_OV_CL_GP_f", {simple, simple, simple}),
    block(119, "E_OV_IND_f", {simple, simple}),
    block(120, "E_OV_GP_IND_f", {simple, simple}),
    block(121, "E_MAX_CALW_f", {term(s00539_site, s00539), term(s00540_site, s00540), simple}),
    block(122, "E_OV_INDW_f", {term(s00542_site, s00542), term(s00543_site, s00543), simple}),
    block(123, "E_OV_CL_GPW_f", {simple, simple}),
    block(124, "E_OV_CNTW_f", {simple, simple}),
    block(125, "E_OV_GP_INDW_f", {term(s00549_site, s00549), term(s00550_site, s00550), simple}),
    block(126, "E_OV_GPW_f", {term(s00552_site, s00552), term(s00553_site, s00553), simple}),
    block(127, "E_OV_COUNT_m", {simple, simple, simple}),
};
constexpr block_step table22[] = {
    block(128, "E_OV_GP_m", {simple, simple, simple, simple}),
    block(129, "E_OV_CL_GP_m", {simple, simple, simple}),
    block(130, "E_OV_IND_m", {simple, simple}),
    block(131, "E_OV_GP_IND_m", {simple, simple}),
    block(132, "E_MAX_CALW_m", {term(s00569_site, s00569), term(s00570_site, s00570), simple}),
    block(133, "E_OV_INDW_m", {term(s00572_site, s00572), term(s00573_site, s00573), simple}),
    block(134, "E_OV_CL_GPW_m", {simple, simple}),
    block(135, "E_OV_CNTW_m", {simple, simple}),
    block(136, "E_OV_GP_INDW_m", {term(s00579_site, s00579), term(s00580_site, s00580), simple}),
    block(137, "E_OV_GPW_m", {term(s00582_site, s00582), term(s00583_site, s00583), simple}),
    block(138, "E_ML_CNTM", {simple, simple, simple}),
    block(139, "E_ML_GPM", {simple, simple, simple, simple}),
    block(140, "E_CAL_GAPM", {simple, simple, simple}),
    block(141, "E_ML_INDM", {term(s00595_site, s00595), term(s00596_site, s00596)}),
    block(142, "E_ML_GP_INM", {term(s00597_site, s00597), term(s00598_site, s00598)}),
};
constexpr block_step table23[] = {
    block(143, "E_ML_INDM_OECD", {term(s00599_site, s00599)}),
    block(144, "E_ML_GP_INM_OECD", {term(s00600_site, s00600)}),
    block(145, "E_ML_CNTF", {simple, simple, simple}),
    block(146, "E_ML_GPF", {simple, simple, simple, simple}),
    block(147, "E_CAL_GAPF", {simple, simple, simple}),
    block(148, "E_ML_INDF", {term(s00611_site, s00611), term(s00612_site, s00612)}),
    block(149, "E_ML_GP_INF", {term(s00613_site, s00613), term(s00614_site, s00614)}),
    block(150, "E_ML_INDF_OECD", {term(s00615_site, s00615)}),
    block(151, "E_ML_GP_INF_OECD", {term(s00616_site, s00616)}),
    block(152, "E_QXTR_FEEDrx", {simple, simple}),
    block(153, "E_QXTR_FOODrx", {simple, simple}),
    block(154, "E_QXTR_CROPrx", {term(s00621_site, s00621), simple}),
    block(155, "E_QXTR_FEED", {simple, simple}),
    block(156, "E_QXTR_FOOD", {simple, simple}),
    block(157, "E_QXTR_CROP", {simple, simple}),
    block(158, "E_QXTR_rx", {simple, simple, simple, simple}),
    block(159, "E_QXTR", {simple, simple, simple, simple}),
    block(160, "E_QXTR_all", {simple, simple}),
};

static_assert(vz::generated::equation_tables_agree(agrolat_model::description,
                                                   {table13, table14, table15, table16, table17, table18, table19,
                                                    table20, table21, table22, table23},
                                                   true));

}  // namespace

std::span<const block_step> equation_blocks(std::int32_t k) {
  switch (k) {
    case 13: return table13;
    case 14: return table14;
    case 15: return table15;
    case 16: return table16;
    case 17: return table17;
    case 18: return table18;
    case 19: return table19;
    case 20: return table20;
    case 21: return table21;
    case 22: return table22;
    case 23: return table23;
    default: return {};
  }
}

void m00013(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table13, pass, errmes); }
void m00014(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table14, pass, errmes); }
void m00015(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table15, pass, errmes); }
void m00016(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table16, pass, errmes); }
void m00017(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table17, pass, errmes); }
void m00018(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table18, pass, errmes); }
void m00019(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table19, pass, errmes); }
void m00020(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table20, pass, errmes); }
void m00021(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table21, pass, errmes); }
void m00022(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table22, pass, errmes); }
void m00023(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_blocks(table23, pass, errmes); }

}  // namespace agrolat_equations
