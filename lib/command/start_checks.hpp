// Small start-up steps of the option layer: clearing the run-file flags, the element-status
// letters of the sets, the options refused with automatic accuracy, and the Newton decision of
// each pass.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Clears the open and keep flags of the run's files.
void kvipfl();
// Every set's element-status letter (stelst(1..numst), one character each) other than 'u'
// becomes 'k'.
void kvmels(std::int32_t mmnst, std::int32_t numst, char* stelst, vz::errmes_t& errmes);
// Refuses the options that cannot be combined with automatic accuracy.
void kvcaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool usoebc, bool extuf, bool doud, char sup,
           char ssl, vz::errmes_t& errmes);
// Whether this pass does its step and how Newton's method applies to it.
void kvnewt(bool isextp, bool doeq, bool& dostep, bool usenwt, char& newtan, std::int32_t& newtca, std::int32_t kstepa,
            std::int32_t& npassa, std::string_view method, std::int32_t kmstsl, std::int32_t nmstsl, std::int32_t ksint,
            std::int32_t nsint, bool prelim, bool pgdsim, vz::errmes_t& errmes);
