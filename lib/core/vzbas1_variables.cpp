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

  writesparseha = true;
  sparsehamaxfraction = 0.4f;
  echosparseheaderreadswrites = false;
  writehav2char = 'n';
  writehav3char = 'y';
  putcv_write_log_report = true;
  tfilpb.clear();
  programenvfilewritetype = "ha";
  programslfilewritetype = "ha";
  programeqfilewritetype = "ha";

  for (std::size_t i = 0; i < vzunitnumber.size(); ++i) vzunitnumber[i] = 50 + static_cast<std::int32_t>(i);
  unitalloc.fill(false);
  unitwidth.fill(0);
  undsc.fill(vz::ftext<llundesc>());
  istempcopyopen.fill('?');
  vzishafile.fill(false);

  vzcommandline.clear();
  cmfcml = sticml = logcml = loncml = false;
  cmdfil.clear();
  stifil.clear();
  logfil.clear();
  cmdlinelogfil.clear();
  pgnuminfiles = pgnumoutfiles = pgnumotherwordscommandline = 0;
  for (auto& t : pginfiles) t.clear();
  for (auto& t : pgoutfiles) t.clear();
  for (auto& t : pgotherwordscommandline) t.clear();
  lenpgotherwordscmdline.fill(0);
  pgmaxotherwordscommandline = 0;
  pgmaxallowedinfiles = 0;
  pgmaxallowedoutfiles = 0;
}

}  // namespace vzbas1_variables
