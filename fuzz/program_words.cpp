// The program's own command-line words: the input holds one word a line (at most 20), as the
// start-up leaves them for the main program in a run with a Command file. Words that would make
// the process a servant are left out: they name a folder where the servant writes its files.
#include "driver/program_words.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "driver/main_settings.hpp"
#include "fuzz_support.hpp"
#include "run/command_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vz::fuzz::begin_input();
  const std::string_view in(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 20 * 600));
  vz::fuzz::run([in] {
    namespace v = vzbas1_variables;
    v::cmfcml = true;
    std::int32_t n = 0;
    std::size_t at = 0;
    while (at <= in.size() && n < 20) {
      std::size_t end = in.find('\n', at);
      if (end == std::string_view::npos) end = in.size();
      std::string word(in.substr(at, std::min<std::size_t>(end - at, 512)));
      at = end + 1;
      std::string head = word.substr(0, 8);
      std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
      if (word.empty() || head == "-servant") continue;
      ++n;
      v::pgotherwordscommandline[static_cast<std::size_t>(n)] = word;
      v::lenpgotherwordscmdline[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(word.size());
    }
    v::pgnumotherwordscommandline = n;
    vz::errmes_t errmes;
    program_words::read(kvprog::run, errmes);
    program_words::debug_notes();
  });
  return 0;
}
