// Master and servant runs: the servants' work directories and the names of the files through
// which master and servants talk, the servant's running marker, the master's tests whether a
// servant runs or has finished, the clean-up of a servant's work directory, and the name of a
// servant's updated-coefficient file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/text_field.hpp"

namespace mslave {

using name_t = vz::ftext<512>;
using slots_t = std::array<name_t, 4>;  // servants 1..3

inline std::int32_t maxnumberslaves = 3;
inline std::int32_t numberslaves = 0;
inline std::array<std::int32_t, 4> slavekmstsl{};
inline std::array<bool, 4> dokmstslbyslave{};
inline std::array<bool, 4> doingkmstslbyslave{};
inline bool ismaster = false;
inline bool isslave = false;
inline bool masterusesvzisjobdone = true;
inline bool createslavestandarderrorfile = true;
inline name_t mastercmffile;

// Short names.
inline constexpr std::string_view setinfo_short = "servant-set.ms0";
inline constexpr std::string_view slcinfo_short = "servant-slc.ms0";
inline constexpr std::string_view topsol_short = "servant-topsol.ms0";
inline constexpr std::string_view output_short = "servant-output";
inline constexpr std::string_view jobinfo_short = "servant-job.ms0";
inline constexpr std::string_view log_short = "servant-log.ms0";
inline constexpr std::string_view cmf_short = "servant-cmf.cmf";
inline constexpr std::string_view xs_short = "servant-xs";
inline constexpr std::string_view xt_short = "servant-xt";
inline constexpr std::string_view slavestop_short = "servant-stop";
inline constexpr std::string_view masterstop_short = "master-stop";
inline constexpr std::string_view finished_short = "servant-finished.ms0";
inline constexpr std::string_view running_short = "servant-running.ms0";
inline constexpr std::string_view stderror_short = "servant-stderror.ms0";
// The master's kept LU orders and pivots, which its servants' factorisations reuse.
inline constexpr std::string_view lureuse_short = "servant-lu.ms0";

// Work-file short names: "servant-output" and the suffix of their kind.
inline name_t slaveswkshortname, slavepwkshortname, slavesbtshortname, slavebcvshortname,
    slaveiwkshortname, slaveensshortname, slavepnsshortname;

// Per-servant directories and full names.
inline slots_t slaveworkdir, slavesetinfofile, slaveslcinfofile, slavetopsolfile, slaveoutputfile,
    slavejobinfofile, slavelogfile, slavecmffile, slavexsfile, slavextfile, slavestopfile,
    masterstopfile, slavefinishedfile, slaverunningfile, slavestandarderrorfile, slaveswkfile,
    slavepwkfile, slavesbtfile, slavebcvfile, slaveiwkfile, slaveensfile, slavepnsfile,
    slavelureusefile;

// The servant's own names.
inline name_t thisslaveworkdir, thisslavelogfile, thisslavesetinfofile, thisslaveslcinfofile,
    thisslavetopsolfile, thisslavejobinfofile, thisslaveoutputfile, thisslaveswkfile,
    thisslavepwkfile, thisslavesbtfile, thisslavebcvfile, thisslaveiwkfile, thisslaveensfile,
    thisslavepnsfile, thisslaverunningfile, thisslavefinishedfile, thisslavecmffile,
    thisslavestopfile, thisslavemasterstopfile;
// The stems of the auxiliary files that the master gave this servant.
inline name_t thisslavexsfile, thisslavextfile;
inline std::int32_t thisslavekmstsl = 0, thisslaveksint = 0, thisslaveksinta = 0;

void reset();

}  // namespace mslave

namespace mslave_methods {

inline std::array<std::int32_t, 4> slaveprocesshandle{};
inline std::array<std::int32_t, 4> slavethreadhandle{};
// Directories this process made for its servants: the only ones it ever writes in or removes.
inline std::array<bool, 4> madeworkdir{};

void masterslavefilenames(std::string_view caller, std::string_view solutionfilename,
                          vz::errmes_t& errmes);
void slaveshortnames(vz::errmes_t& errmes);
void slavefilenames(std::int32_t thiskmstsl, vz::errmes_t& errmes);
void writeslaverunningfile(vz::errmes_t& errmes);
void isslavejobrunning(std::int32_t thiskmstsl, bool& jobisrunning, vz::errmes_t& errmes);
void vzisslavejobfinished(std::int32_t thiskmstsl, bool& jobisfinished, vz::errmes_t& errmes);
// Makes the servant's work directory, a new one: a folder that this run did not make is never
// used. Where anything stands at the name (a folder of another run, one that an earlier run kept,
// a user's folder or file), the slot takes the first of the name followed by "-2", "-3", ... "-99"
// that it can make, and its file names follow. Once made, the folder is the slot's for the run.
// Stops the run when no folder can be made.
void makeslaveworkdir(std::int32_t thiskmstsl, vz::errmes_t& errmes);
// Forgets the folder names that masterslavefilenames gave the slots (the module reset).
void reset_base_names();
// Whether a file of this name in a servant's work directory is one that the run writes there (the
// master or its servant): the names beginning "servant-" or "master-", and their temporaries.
bool is_servant_file_name(std::string_view filename);
// Deletes the run's files in the servant's work directory (of a folder this process made; no
// other is touched), then the directory when nothing else is in it.
void masterdeleteslaveworkfiles(std::int32_t thiskmstsl, vz::errmes_t& errmes);
// Deletes the run's files in the servant's work directory before a start of servants; the
// directory stays the run's.
void masteremptyslaveworkdir(std::int32_t thiskmstsl);
// A servant that failed: of the run's files in its work directory only its LOG file and what it
// printed (when it printed anything) stay, for the user to read; the directory goes when neither
// is there.
void masterkeepfailedservantfiles(std::int32_t thiskmstsl);
// The file that tells why the servant failed: its LOG file where it has one, else the file of
// what it printed; "" when neither is there.
std::string failedservantreport(std::int32_t thiskmstsl);
// Writes a one-line stop file under a temporary name in its folder and renames it, so that a
// reader never finds it without its line; false when it could not be made.
bool write_stop_file(const std::string& file, std::string_view line);
void getservantucxfilename(std::int32_t kmstsl, std::int32_t ksint, vz::text_field filename,
                           vz::errmes_t& errmes);

}  // namespace mslave_methods

// In a servant: the Master Stop file (made new; nothing is written when it cannot be made) holds
// errmes when stopreason is "fatal", "outrange" when it is "outrange". The error stop calls it
// with "fatal" and the message while the "IsSlave" error context is active.
void kvcmsf(std::string_view stopreason, std::string_view errmes);
