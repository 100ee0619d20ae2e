#include "lu/ma48_factorise.hpp"

#include "core/termination.hpp"

void ma48bg(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t& job,
            vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep, vz::fview<float> cntl,
            vz::fview<std::int32_t> icntl, vz::fview<float> w, vz::fview<std::int32_t> iw,
            vz::fview<std::int32_t> info, float& rinfo, std::int32_t mmdebg_loc,
            vz::fview<std::int32_t> debg_loc, vz::errmes_t& errmes) {
  termination::error_stop("MA48BG", "E-Routine not built yet", termination::prog_err_id);
}

void ma48b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la,
           vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> jcn,
           vz::fview<std::int32_t> keep, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
           vz::fview<float> w, vz::fview<std::int32_t> iw, vz::fview<std::int32_t> info,
           float& rinfo) {
  termination::error_stop("MA48B", "E-Routine not built yet", termination::prog_err_id);
}

