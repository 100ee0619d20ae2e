// What the auxiliary files hold beside the description's own tables: the counts, the flat lists
// and the tables derived from them, worked out once from a model description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/description_types.hpp"

namespace modelkit {

namespace md = vz::model_desc;

struct facts {
  // Counts of the program section of the Auxiliary Statement file.
  std::int32_t numcs = 0, numvc = 0, numeq = 0, numfl = 0, numst = 0, numss = 0, numrd = 0;
  std::int32_t numwr = 0, numds = 0, numas = 0, numtr = 0, numcp = 0;
  std::int32_t numig = 0, numfm = 0, numud = 0, numin = 0, nummf = 0, numloopig = 0;
  std::int32_t ncsstn = 0, nvcstn = 0, neqstn = 0;
  std::int32_t numcvc = 0, xcvcsn = 0, numbvc = 0, xbvcsn = 0, numceq = 0;
  std::int32_t tcsrig = 0, tcsmvc = 0;
  std::int32_t topeqoccinfo = 0, topvcoccinfo = 0;

  // Per instruction group: the coefficients it needs (flat, group after group).
  std::vector<std::int32_t> ncsrig, csrig;
  // Per variable: the coefficients its submatrices read (flat, variable after variable).
  std::vector<std::int32_t> ncsmvc, csmvc;
  // Per coefficient, variable and equation block: argument sets, flat.
  std::vector<std::int32_t> csnind, csstn, vcnind, vcstn, eqnind, eqstn;
  // Per coefficient: how many of its values the model assigns ('a' all, 's' some).
  std::string csas;
  // Per variable: the equation it is backsolved from (0 if none).
  std::vector<std::int32_t> vcbseq;
  // Occurrence of the variables in the equation blocks: per block the number of submatrices,
  // per submatrix (variable, occurrences, start of its argument records), per argument the
  // equation index it runs with and its set.
  std::vector<std::int32_t> eqnsubmat, eqoccinfo, vcoccinfo, vcoccsinfo;
  // Updates: per update the coefficient, the count and the start of its entries in udcvi
  // (coefficients positive, variables negative).
  std::vector<std::int32_t> udlscn, udncvi, udcvip, udcvi;
  // Sets: position of the first element of each listed set in the element list of the
  // Auxiliary Table file (0 for the other sets), their declared sizes, and the listed names.
  std::vector<std::int32_t> stadd, stszub;
  std::vector<std::string> listed_elements;
  std::int32_t tpstel = 0;
  // Logical files: 'y' when some data read from the file are updated (one entry more than files).
  std::string fludst;
  // The loop records of the statement list: the begin and the end of every loop, in the order
  // of their instruction groups (the order of the loop records of the Auxiliary Statement file).
  struct loop_record {
    std::int32_t ig;
    char begin_end;  // 'b' or 'e'
    std::int32_t index, set, matching_ig, level;
    std::string_view name;
  };
  std::vector<loop_record> loops;
};

// Works the facts out. The description is assumed to pass check_description.
facts derive(const md::model& m);

// Lookups by name (ignoring case); nullptr when there is none.
const md::coefficient_def* coefficient_named(const md::model& m, std::string_view name);
const md::variable_def* variable_named(const md::model& m, std::string_view name);

}  // namespace modelkit
