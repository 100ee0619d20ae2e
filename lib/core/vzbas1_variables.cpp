#include "core/vzbas1_variables.hpp"

namespace vzbas1_variables {

void reset() {
  currentdirectory.clear();
  currentdirectoryknown = false;
  programfullpathname.clear();
  programfullpathnameknown = false;
  envvaluevzdirasstring.clear();
  envvaluevzdirknown = false;

  arithmeticproblemfatal = true;
  numberarithmeticproblemsfound = 0;
  intarithproblem = 0;

  vzinternalerroroccurred = false;

  totalcpuforreallocatesma48 = 0.0f;
  increasemmnzratema48 = "veryfast";
  totalcpuforcompressionsma48a = 0.0f;
  compressma48a = "no ";
  kvmnzworkfile = "vzxxx.w5k";
  inmultithreadmode = false;

  pgknowscputimes = false;

  runstartyear = 0;
  runstartdayno = 0;
  runstartsecondsno = 0;

  iomsgstring.clear();
}

}  // namespace vzbas1_variables
