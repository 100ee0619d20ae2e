// The update tables of both programs: every member of their update sequencers, in order, with the
// numbers, texts, forms, variables and argument sets their statements have, as the model's
// statements list them; the updates that no listing covers by the rules every automatic update
// keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string_view>
#include <vector>

#include "models/agrolat/model_description.hpp"
#include "models/agrolat/updates.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/updates.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::generated::update_member;

// One update as the statement listing gives it: its sequencer m000`group`, its routine, the
// coefficient's name and number, the statement's instruction group, the update number, the line of
// an UPDATE statement (0: a levels variable's), the form of the change ('p' X x / 100, '2' X (a / 100
// + b / 100), 'm' X x(map(first argument)) / 100, '0' X 0 / 100, 'z' 0), the variables it reads and
// the coefficient's argument sets.
struct listed_update {
  std::int32_t group, routine;
  std::string_view name;
  std::int32_t coefficient, ig, number, line;
  char form;
  std::vector<std::int32_t> variables, sets;
};

const std::vector<listed_update> agrolat_listing = {
    {25, 653, "QLANDgl", 5, 1041, 7, 0, 'p', {29}, {6, 7}},
    {25, 654, "VLANDgl", 6, 130, 1, 452, '2', {29, 32}, {6, 7}},
    {25, 655, "VNLANDgl", 7, 131, 2, 454, '2', {33, 34}, {6, 7}},
    {25, 656, "VWEQPTgl", 8, 132, 3, 455, '2', {37, 38}, {6, 7}},
    {25, 657, "VWATSRFgl", 9, 133, 4, 456, '2', {37, 38}, {6, 7}},
    {25, 658, "VWATGRDgl", 10, 134, 5, 457, '2', {37, 38}, {6, 7}},
    {25, 659, "VCROPgl", 11, 135, 6, 458, '2', {30, 31}, {6, 7}},
    {25, 677, "PCROPgl", 29, 1042, 8, 0, 'p', {30}, {6, 7}},
    {25, 678, "QCROPgl", 30, 1043, 9, 0, 'p', {31}, {6, 7}},
    {32, 803, "Excalf", 155, 1135, 101, 0, 'p', {137}, {1, 22}},
    {32, 804, "Caleff", 156, 1136, 102, 0, 'p', {138}, {1, 22}},
    {32, 805, "BMIf", 157, 1137, 103, 0, 'p', {139}, {1, 22}},
    {32, 806, "AD_FPOPR", 158, 1138, 104, 0, 'p', {140}, {1}},
    {32, 807, "BMIfR", 159, 1139, 105, 0, 'p', {141}, {1}},
    {32, 808, "AD_FPOPW_a", 160, 1140, 106, 0, 'p', {142}, {22}},
    {32, 809, "BMIfWa", 161, 1141, 107, 0, 'p', {143}, {22}},
    {32, 810, "AD_FPOPW", 162, 1142, 108, 0, 'p', {144}, {}},
    {32, 811, "BMIfW", 163, 1143, 109, 0, 'p', {145}, {}},
    {32, 812, "AD_MPOP", 164, 1144, 110, 0, 'p', {146}, {1, 22}},
    {26, 681, "QCROPr", 33, 1044, 10, 0, 'p', {42}, {1}},
    {26, 682, "PCROPr", 34, 1045, 11, 0, 'p', {43}, {1}},
    {26, 683, "VCROPr", 35, 1046, 12, 0, 'p', {44}, {1}},
    {26, 684, "PCROPm", 36, 1047, 13, 0, 'p', {45}, {11}},
    {26, 685, "QCROPm", 37, 1048, 14, 0, 'p', {46}, {11}},
    {26, 686, "VCROPm", 38, 1049, 15, 0, 'p', {47}, {11}},
    {26, 689, "QCRPBIOF", 41, 1050, 16, 0, 'p', {50}, {1}},
    {26, 690, "QCRPFEED", 42, 1051, 17, 0, 'p', {51}, {1}},
    {26, 691, "QCRPFOOD", 43, 1052, 18, 0, 'p', {52}, {1}},
    {26, 692, "QCONS", 44, 1053, 19, 0, 'p', {55}, {2, 1}},
    {26, 693, "VCONS", 45, 1054, 20, 0, 'p', {56}, {2, 1}},
    {26, 694, "P", 46, 1055, 21, 0, 'p', {57}, {2, 1}},
    {26, 695, "PCROP", 47, 1056, 22, 0, 'p', {58}, {}},
    {26, 696, "INC_PC", 48, 1057, 23, 0, 'p', {59}, {1}},
    {26, 697, "POP", 49, 1058, 24, 0, 'p', {60}, {1}},
    {26, 698, "QPC", 50, 1059, 25, 0, 'p', {61}, {2, 1}},
    {27, 707, "QDCROPr", 59, 1060, 26, 0, 'p', {62}, {1, 3, 14}},
    {27, 708, "QSCROPr", 60, 1061, 27, 0, 'p', {63}, {1, 14}},
    {27, 709, "PCROPr_loc", 61, 1062, 28, 0, 'p', {64}, {1}},
    {27, 714, "PCROP_QS", 66, 1063, 29, 0, 'p', {65}, {}},
    {27, 715, "PCROP_QD", 67, 1064, 30, 0, 'p', {66}, {}},
    {27, 716, "QCRPTRADEr", 68, 1065, 31, 0, 'p', {67}, {1}},
    {27, 717, "QNCRPFEED", 69, 1066, 32, 0, 'p', {68}, {1}},
    {27, 718, "QNCRPFOOD", 70, 1067, 33, 0, 'p', {69}, {1}},
    {27, 719, "VNCRPFEED", 71, 1068, 34, 0, 'p', {70}, {1}},
    {27, 720, "VNCRPFOOD", 72, 1069, 35, 0, 'p', {71}, {1}},
    {27, 721, "PNCRPFEED", 73, 1070, 36, 0, 'p', {72}, {1}},
    {27, 722, "PNCRPFOOD", 74, 1071, 37, 0, 'p', {73}, {1}},
    {28, 729, "AOCRPFEED", 81, 1072, 38, 0, 'z', {}, {1}},
    {28, 730, "AFCRPFEED", 82, 1073, 39, 0, '0', {}, {1}},
    {28, 731, "AFCRPFEEDW", 83, 1074, 40, 0, 'z', {}, {}},
    {28, 732, "AFCRPFEEDr", 84, 1075, 41, 0, 'z', {}, {1}},
    {28, 733, "AFNCRPFEED", 85, 1076, 42, 0, '0', {}, {1}},
    {28, 734, "AFNCRPFEEDW", 86, 1077, 43, 0, 'z', {}, {}},
    {28, 735, "AFNCRPFEEDr", 87, 1078, 44, 0, 'z', {}, {1}},
    {28, 736, "AOCRPFOOD", 88, 1079, 45, 0, 'z', {}, {1}},
    {28, 737, "AFCRPFOOD", 89, 1080, 46, 0, '0', {}, {1}},
    {28, 738, "AFCRPFOODW", 90, 1081, 47, 0, 'z', {}, {}},
    {28, 739, "AFCRPFOODr", 91, 1082, 48, 0, 'z', {}, {1}},
    {28, 740, "AFNCRPFOOD", 92, 1083, 49, 0, '0', {}, {1}},
    {28, 741, "AFNCRPFOODW", 93, 1084, 50, 0, 'z', {}, {}},
    {28, 742, "AFNCRPFOODr", 94, 1085, 51, 0, 'z', {}, {1}},
    {28, 743, "TFP_LVSTOCK", 95, 1086, 52, 0, 'p', {88}, {1}},
    {28, 744, "TFP_LVSTOCKW", 96, 1087, 53, 0, 'p', {89}, {}},
    {29, 745, "TFP_PROC_FD", 97, 1088, 54, 0, 'p', {90}, {1}},
    {29, 746, "TFP_PROC_FDW", 98, 1089, 55, 0, 'p', {91}, {}},
    {29, 747, "QCROPrl", 99, 1090, 56, 0, 'p', {92}, {1, 7}},
    {29, 748, "QCROPwi", 100, 1091, 57, 0, 'p', {93}, {}},
    {29, 749, "QCROPwr", 101, 1092, 58, 0, 'p', {94}, {}},
    {29, 750, "QCROPw", 102, 1093, 59, 0, 'p', {95}, {}},
    {29, 751, "QLANDrl", 103, 1094, 60, 0, 'p', {96}, {1, 7}},
    {29, 752, "QLANDr", 104, 1095, 61, 0, 'p', {97}, {1}},
    {29, 753, "QLANDwi", 105, 1096, 62, 0, 'p', {98}, {}},
    {29, 754, "QLANDwr", 106, 1097, 63, 0, 'p', {99}, {}},
    {29, 755, "QLANDw", 107, 1098, 64, 0, 'p', {100}, {}},
    {29, 756, "QYIELDrl", 108, 1099, 65, 0, 'p', {101}, {1, 7}},
    {29, 757, "QYIELDr", 109, 1100, 66, 0, 'p', {102}, {1}},
    {29, 759, "CAL_COMM", 111, 1101, 67, 0, 'p', {103}, {3, 1}},
    {29, 760, "tmp_CAL_COMM", 112, 1102, 68, 0, 'p', {104}, {3, 1}},
    {29, 761, "slack_cal", 113, 1103, 69, 0, 'p', {105}, {3, 1}},
    {30, 763, "QCONS_GRAM", 115, 1104, 70, 0, 'p', {106}, {3, 1}},
    {30, 764, "MAL_INDEX", 116, 1105, 71, 0, 'p', {107}, {1}},
    {30, 765, "MAL_GAP_IND", 117, 1106, 72, 0, 'p', {108}, {1}},
    {30, 766, "MAL_GAP", 118, 1107, 73, 0, 'p', {109}, {1}},
    {30, 767, "MAL_COUNT", 119, 1108, 74, 0, 'p', {110}, {1}},
    {30, 768, "CALORIC_GAP", 120, 1109, 75, 0, 'p', {111}, {1}},
    {30, 769, "MIN_CAL", 121, 1110, 76, 0, 'p', {112}, {1}},
    {30, 770, "QPC_GRAM", 122, 1111, 77, 0, 'p', {113}, {3, 1}},
    {30, 771, "QPC_GRAMW", 123, 1112, 78, 0, 'p', {114}, {3}},
    {30, 772, "QPC_CAL", 124, 1113, 79, 0, 'p', {115}, {3, 1}},
    {30, 773, "QPC_CALW", 125, 1114, 80, 0, 'p', {116}, {3}},
    {30, 774, "CALORIES", 126, 1115, 81, 0, 'p', {117}, {1}},
    {30, 780, "CALORIESW", 132, 1116, 82, 0, 'p', {118}, {}},
    {30, 781, "MIN_CALW", 133, 1117, 83, 0, 'p', {119}, {}},
    {30, 782, "MAL_INDEXW", 134, 1118, 84, 0, 'p', {120}, {}},
    {31, 783, "CALORIC_GAPW", 135, 1119, 85, 0, 'p', {121}, {}},
    {31, 784, "MAL_COUNTW", 136, 1120, 86, 0, 'p', {122}, {}},
    {31, 785, "MAL_GAP_INDW", 137, 1121, 87, 0, 'p', {123}, {}},
    {31, 786, "MAL_GAPW", 138, 1122, 88, 0, 'p', {124}, {}},
    {31, 787, "QCRPTOT", 139, 1123, 89, 0, 'p', {125}, {1}},
    {31, 788, "QCRPTOTW", 140, 1124, 90, 0, 'p', {126}, {}},
    {31, 790, "C_EMISg", 142, 1125, 91, 0, 'p', {127}, {1}},
    {31, 791, "C_YIELDg", 143, 1126, 92, 0, 'p', {128}, {1}},
    {31, 792, "C_QCROPg", 144, 1127, 93, 0, 'p', {129}, {1}},
    {31, 793, "EE_FACTORg", 145, 1128, 94, 0, 'p', {130}, {1}},
    {31, 794, "C_QCROPW", 146, 1129, 95, 0, 'p', {131}, {}},
    {31, 795, "C_YIELDW", 147, 1130, 96, 0, 'p', {132}, {}},
    {31, 796, "C_EMISW", 148, 1131, 97, 0, 'p', {133}, {}},
    {31, 797, "AD_FPOP", 149, 1132, 98, 0, 'p', {134}, {1, 22}},
    {31, 798, "Cohortf", 150, 1133, 99, 0, 'p', {135}, {1, 22}},
    {31, 799, "Aderf", 151, 1134, 100, 0, 'p', {136}, {1, 22}},
    {32, 813, "Cohortm", 165, 1145, 111, 0, 'p', {147}, {1, 22}},
    {32, 814, "Aderm", 166, 1146, 112, 0, 'p', {148}, {1, 22}},
    {32, 818, "Excalm", 170, 1147, 113, 0, 'p', {149}, {1, 22}},
    {32, 819, "Calefm", 171, 1148, 114, 0, 'p', {150}, {1, 22}},
    {32, 820, "BMIm", 172, 1149, 115, 0, 'p', {151}, {1, 22}},
    {33, 821, "AD_MPOPR", 173, 1150, 116, 0, 'p', {152}, {1}},
    {33, 822, "BMImR", 174, 1151, 117, 0, 'p', {153}, {1}},
    {33, 823, "AD_MPOPW_a", 175, 1152, 118, 0, 'p', {154}, {22}},
    {33, 824, "BMImWa", 176, 1153, 119, 0, 'p', {155}, {22}},
    {33, 825, "AD_MPOPW", 177, 1154, 120, 0, 'p', {156}, {}},
    {33, 826, "BMImW", 178, 1155, 121, 0, 'p', {157}, {}},
    {33, 827, "OV_IND_f", 179, 1156, 122, 0, 'p', {158}, {1}},
    {33, 828, "OV_GP_IND_f", 180, 1157, 123, 0, 'p', {159}, {1}},
    {33, 829, "OV_GP_f", 181, 1158, 124, 0, 'p', {160}, {1}},
    {33, 830, "OV_CNT_f", 182, 1159, 125, 0, 'p', {161}, {1}},
    {33, 831, "OV_CL_GP_f", 183, 1160, 126, 0, 'p', {162}, {1}},
    {33, 832, "MAX_CAL_f", 184, 1161, 127, 0, 'p', {163}, {1}},
    {33, 838, "MAX_CALW_f", 190, 1162, 128, 0, 'p', {164}, {}},
    {33, 839, "OV_INDW_f", 191, 1163, 129, 0, 'p', {165}, {}},
    {33, 840, "OV_CL_GPW_f", 192, 1164, 130, 0, 'p', {166}, {}},
    {34, 841, "OV_CNTW_f", 193, 1165, 131, 0, 'p', {167}, {}},
    {34, 842, "OV_GP_INDW_f", 194, 1166, 132, 0, 'p', {168}, {}},
    {34, 843, "OV_GPW_f", 195, 1167, 133, 0, 'p', {169}, {}},
    {34, 844, "OV_IND_m", 196, 1168, 134, 0, 'p', {170}, {1}},
    {34, 845, "OV_GP_IND_m", 197, 1169, 135, 0, 'p', {171}, {1}},
    {34, 846, "OV_GP_m", 198, 1170, 136, 0, 'p', {172}, {1}},
    {34, 847, "OV_CNT_m", 199, 1171, 137, 0, 'p', {173}, {1}},
    {34, 848, "OV_CL_GP_m", 200, 1172, 138, 0, 'p', {174}, {1}},
    {34, 849, "MAX_CAL_m", 201, 1173, 139, 0, 'p', {175}, {1}},
    {34, 855, "MAX_CALW_m", 207, 1174, 140, 0, 'p', {176}, {}},
    {34, 856, "OV_INDW_m", 208, 1175, 141, 0, 'p', {177}, {}},
    {34, 857, "OV_CL_GPW_m", 209, 1176, 142, 0, 'p', {178}, {}},
    {34, 858, "OV_CNTW_m", 210, 1177, 143, 0, 'p', {179}, {}},
    {34, 859, "OV_GP_INDW_m", 211, 1178, 144, 0, 'p', {180}, {}},
    {34, 860, "OV_GPW_m", 212, 1179, 145, 0, 'p', {181}, {}},
    {35, 861, "ML_INDM", 213, 1180, 146, 0, 'p', {182}, {1}},
    {35, 862, "ML_GP_INM", 214, 1181, 147, 0, 'p', {183}, {1}},
    {35, 863, "ML_GPM", 215, 1182, 148, 0, 'p', {184}, {1}},
    {35, 864, "ML_CNTM", 216, 1183, 149, 0, 'p', {185}, {1}},
    {35, 865, "CAL_GAPM", 217, 1184, 150, 0, 'p', {186}, {1}},
    {35, 866, "MIN_CLM", 218, 1185, 151, 0, 'p', {187}, {1}},
    {35, 872, "ML_INDF", 224, 1186, 152, 0, 'p', {188}, {1}},
    {35, 873, "ML_GP_INF", 225, 1187, 153, 0, 'p', {189}, {1}},
    {35, 874, "ML_GPF", 226, 1188, 154, 0, 'p', {190}, {1}},
    {35, 875, "ML_CNTF", 227, 1189, 155, 0, 'p', {191}, {1}},
    {35, 876, "CAL_GAPF", 228, 1190, 156, 0, 'p', {192}, {1}},
    {35, 877, "MIN_CLF", 229, 1191, 157, 0, 'p', {193}, {1}},
    {35, 883, "QXTR_FEEDrx", 235, 1192, 158, 0, 'p', {194}, {1, 23}},
    {35, 884, "QXTR_FOODrx", 236, 1193, 159, 0, 'p', {195}, {1, 23}},
    {36, 885, "QXTR_CROPrx", 237, 1194, 160, 0, 'p', {196}, {1, 23}},
    {36, 886, "QXTR_rx", 238, 1195, 161, 0, 'p', {197}, {1, 23}},
    {36, 887, "QXTR_FEED", 239, 1196, 162, 0, 'p', {198}, {23}},
    {36, 888, "QXTR_FOOD", 240, 1197, 163, 0, 'p', {199}, {23}},
    {36, 889, "QXTR_CROP", 241, 1198, 164, 0, 'p', {200}, {23}},
    {36, 890, "QXTR", 242, 1199, 165, 0, 'p', {201}, {23}},
    {36, 891, "QXTR_all", 243, 1200, 166, 0, 'p', {202}, {}},
};

const std::vector<listed_update> noadapt_listing = {
    {13, 218, "QLANDgl", 4, 497, 7, 0, 'm', {28}, {6, 7}},
    {13, 219, "VLANDgl", 5, 86, 1, 342, 'm', {28}, {6, 7}},
    {13, 220, "VNLANDgl", 6, 87, 2, 344, '0', {}, {6, 7}},
    {13, 221, "VWEQPTgl", 7, 88, 3, 345, 'p', {32}, {6, 7}},
    {13, 222, "VWATSRFgl", 8, 89, 4, 346, 'p', {32}, {6, 7}},
    {13, 223, "VWATGRDgl", 9, 90, 5, 347, 'p', {32}, {6, 7}},
    {13, 224, "VCROPgl", 10, 91, 6, 348, 'p', {30}, {6, 7}},
    {13, 230, "QCROPgl", 16, 498, 8, 0, 'p', {30}, {6, 7}},
    {13, 233, "QCROPr", 19, 499, 9, 0, 'p', {34}, {1}},
    {13, 234, "QCROPm", 20, 500, 10, 0, 'p', {35}, {9}},
    {13, 235, "QCRPBIOF", 21, 501, 11, 0, 'p', {36}, {1}},
    {13, 236, "QCRPFEED", 22, 502, 12, 0, 'p', {37}, {1}},
    {13, 237, "QCRPFOOD", 23, 503, 13, 0, 'p', {38}, {1}},
    {13, 238, "QCONS", 24, 504, 14, 0, 'p', {41}, {2, 1}},
    {14, 239, "VCONS", 25, 505, 15, 0, 'p', {42}, {2, 1}},
    {14, 240, "P", 26, 506, 16, 0, 'p', {43}, {2, 1}},
    {14, 241, "INC_PC", 27, 507, 17, 0, 'p', {44}, {1}},
    {14, 242, "POP", 28, 508, 18, 0, 'p', {45}, {1}},
    {14, 243, "QPC", 29, 509, 19, 0, 'p', {46}, {2, 1}},
    {14, 247, "QDCROPr", 33, 510, 20, 0, 'p', {48}, {1, 3, 16}},
    {14, 248, "QSCROPr", 34, 511, 21, 0, 'p', {49}, {1, 16}},
    {14, 249, "QCROPr_imp", 35, 512, 22, 0, 'p', {50}, {1}},
    {14, 250, "QCRP_AVL", 36, 513, 23, 0, 'p', {51}, {1}},
    {14, 251, "QSCROPw", 37, 514, 24, 0, 'p', {52}, {}},
    {14, 252, "QCRPTRADEr", 38, 515, 25, 0, 'p', {53}, {1}},
    {14, 253, "QNCRPFEED", 39, 516, 26, 0, 'p', {54}, {1}},
    {14, 254, "QNCRPFOOD", 40, 517, 27, 0, 'p', {55}, {1}},
    {14, 255, "VNCRPFEED", 41, 518, 28, 0, 'p', {56}, {1}},
    {14, 256, "VNCRPFOOD", 42, 519, 29, 0, 'p', {57}, {1}},
    {14, 257, "PNCRPFEED", 43, 520, 30, 0, 'p', {58}, {1}},
    {15, 258, "PNCRPFOOD", 44, 521, 31, 0, 'p', {59}, {1}},
    {15, 263, "AOCRPFEED", 49, 522, 32, 0, 'z', {}, {1}},
    {15, 264, "AFCRPFEED", 50, 523, 33, 0, '0', {}, {1}},
    {15, 265, "AFCRPFEEDW", 51, 524, 34, 0, 'z', {}, {}},
    {15, 266, "AFCRPFEEDr", 52, 525, 35, 0, 'z', {}, {1}},
    {15, 267, "AFNCRPFEED", 53, 526, 36, 0, '0', {}, {1}},
    {15, 268, "AFNCRPFEEDW", 54, 527, 37, 0, 'z', {}, {}},
    {15, 269, "AFNCRPFEEDr", 55, 528, 38, 0, 'z', {}, {1}},
    {15, 270, "AOCRPFOOD", 56, 529, 39, 0, 'z', {}, {1}},
    {15, 271, "AFCRPFOOD", 57, 530, 40, 0, '0', {}, {1}},
    {15, 272, "AFCRPFOODW", 58, 531, 41, 0, 'z', {}, {}},
    {15, 273, "AFCRPFOODr", 59, 532, 42, 0, 'z', {}, {1}},
    {15, 274, "AFNCRPFOOD", 60, 533, 43, 0, '0', {}, {1}},
    {15, 275, "AFNCRPFOODW", 61, 534, 44, 0, 'z', {}, {}},
    {15, 276, "AFNCRPFOODr", 62, 535, 45, 0, 'z', {}, {1}},
    {15, 277, "TFP_LVSTOCK", 63, 536, 46, 0, 'p', {74}, {1}},
    {16, 278, "TFP_LVSTOCKW", 64, 537, 47, 0, 'p', {75}, {}},
    {16, 279, "TFP_PROC_FD", 65, 538, 48, 0, 'p', {76}, {1}},
    {16, 280, "TFP_PROC_FDW", 66, 539, 49, 0, 'p', {77}, {}},
    {16, 281, "QCROPrl", 67, 540, 50, 0, 'p', {78}, {1, 7}},
    {16, 282, "QCROPwi", 68, 541, 51, 0, 'p', {79}, {}},
    {16, 283, "QCROPwr", 69, 542, 52, 0, 'p', {80}, {}},
    {16, 284, "QCROPw", 70, 543, 53, 0, 'p', {81}, {}},
    {16, 285, "QLANDrl", 71, 544, 54, 0, 'p', {82}, {1, 7}},
    {16, 286, "QLANDr", 72, 545, 55, 0, 'p', {83}, {1}},
    {16, 287, "QLANDwi", 73, 546, 56, 0, 'p', {84}, {}},
    {16, 288, "QLANDwr", 74, 547, 57, 0, 'p', {85}, {}},
    {16, 289, "QLANDw", 75, 548, 58, 0, 'p', {86}, {}},
    {16, 290, "QYIELDrl", 76, 549, 59, 0, 'p', {87}, {1, 7}},
    {16, 291, "QYIELDr", 77, 550, 60, 0, 'p', {88}, {1}},
    {16, 292, "QXTR_FEEDrx", 78, 551, 61, 0, 'p', {89}, {1, 21}},
    {16, 293, "QXTR_FOODrx", 79, 552, 62, 0, 'p', {90}, {1, 21}},
    {16, 294, "QXTR_CROPrx", 80, 553, 63, 0, 'p', {91}, {1, 21}},
    {17, 295, "QXTR_rx", 81, 554, 64, 0, 'p', {92}, {1, 21}},
    {17, 296, "QXTR_FEED", 82, 555, 65, 0, 'p', {93}, {21}},
    {17, 297, "QXTR_FOOD", 83, 556, 66, 0, 'p', {94}, {21}},
    {17, 298, "QXTR_CROP", 84, 557, 67, 0, 'p', {95}, {21}},
    {17, 299, "QXTR", 85, 558, 68, 0, 'p', {96}, {21}},
    {17, 300, "QXTR_all", 86, 559, 69, 0, 'p', {97}, {}},
};

void expect_member(const update_member& m, const listed_update& u) {
  SCOPED_TRACE(u.routine);
  EXPECT_EQ(m.routine, u.routine);
  EXPECT_EQ(m.name, u.name);
  EXPECT_EQ(m.coefficient, u.coefficient);
  EXPECT_EQ(m.ig, u.ig);
  EXPECT_EQ(m.number, u.number);
  EXPECT_EQ(m.line, u.line);
  EXPECT_EQ(static_cast<char>(m.form), u.form);
  std::vector<std::int32_t> vars;
  for (const std::int32_t v : m.variables)
    if (v != 0) vars.push_back(v);
  EXPECT_EQ(vars, u.variables);
  EXPECT_EQ(std::vector<std::int32_t>(m.sets.begin(), m.sets.begin() + m.rank), u.sets);
}

// Each listed sequencer runs the listed updates first, in the listing's order; `whole`: the
// sequencers that run nothing else.
template <class Members>
void expect_listing(Members members, const std::vector<listed_update>& listing, std::initializer_list<std::int32_t> whole) {
  std::set<std::int32_t> groups;
  for (const auto& u : listing) groups.insert(u.group);
  for (const std::int32_t g : groups) {
    SCOPED_TRACE(g);
    std::vector<listed_update> rows;
    std::copy_if(listing.begin(), listing.end(), std::back_inserter(rows), [&](const auto& u) { return u.group == g; });
    const auto m = members(g);
    ASSERT_GE(m.size(), rows.size());
    if (std::find(whole.begin(), whole.end(), g) != whole.end()) { EXPECT_EQ(m.size(), rows.size()); }
    for (std::size_t k = 0; k < rows.size(); ++k) expect_member(m[k], rows[k]);
  }
}

TEST(UpdateTables, AgrolatRunsTheListedUpdatesOfItsSequencers) {
  ASSERT_EQ(agrolat_listing.size(), 166u);
  expect_listing(agrolat_updates::sequencer_members, agrolat_listing, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36});
}

TEST(UpdateTables, AgrolatNoAdaptGhgRunsTheListedUpdatesOfItsSequencers) {
  ASSERT_EQ(noadapt_listing.size(), 69u);
  expect_listing(agrolat_noadapt_ghg_updates::sequencer_members, noadapt_listing, {13, 14, 15, 16, 17});
}

// Every update of a program once: the explicit ones numbered 1 to `explicit_count` with a line of
// the model description, every automatic one at instruction group number + `ig_offset` with none, a
// levels variable's percentage change of the coefficient's own sets read (unless the form reads
// none, or a mapped one); the routines ascending through the sequencers.
template <class Members>
void expect_all_updates(Members members, std::int32_t first, std::int32_t last, std::size_t count,
                        std::int32_t ig_offset, const vz::model_desc::model& model) {
  std::vector<std::int32_t> numbers;
  std::int32_t routine = 0;
  for (std::int32_t g = first; g <= last; ++g)
    for (const update_member& m : members(g)) {
      SCOPED_TRACE(m.routine);
      EXPECT_GT(m.routine, routine);
      routine = m.routine;
      numbers.push_back(m.number);
      if (m.number <= 6) {
        EXPECT_GT(m.line, 0);
      } else {
        EXPECT_EQ(m.line, 0);
        EXPECT_EQ(m.ig, m.number + ig_offset);
      }
      const auto& c = model.coefficients[static_cast<std::size_t>(m.coefficient - 1)];
      EXPECT_EQ(c.name, m.name);
      EXPECT_TRUE(c.updated);
      if (m.form == vz::generated::change_form::percent) {
        const auto& v = model.variables[static_cast<std::size_t>(m.variables[0] - 1)];
        EXPECT_EQ(v.args.size(), c.args.size());
      }
    }
  std::sort(numbers.begin(), numbers.end());
  ASSERT_EQ(numbers.size(), count);
  for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(numbers[k], static_cast<std::int32_t>(k + 1));
}

TEST(UpdateTables, EveryUpdateOfEitherProgramRunsOnce) {
  expect_all_updates(agrolat_updates::sequencer_members, 25, 37, 166, 1034, agrolat_model::description);
  EXPECT_TRUE(agrolat_updates::sequencer_members(37).empty());
  EXPECT_EQ(std::size(agrolat_updates::updates), 13u);
  expect_all_updates(agrolat_noadapt_ghg_updates::sequencer_members, 13, 17, 69, 490,
                     agrolat_noadapt_ghg_model::description);
  EXPECT_EQ(std::size(agrolat_noadapt_ghg_updates::updates), 5u);
}

}  // namespace VZ_TEST_FILE
}  // namespace
