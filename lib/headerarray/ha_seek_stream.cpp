#include "headerarray/ha_seek_stream.hpp"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/io_runtime.hpp"

namespace vz::ha {

namespace {
std::map<std::int32_t, seek_stream*>& scoped() {
  static std::map<std::int32_t, seek_stream*> m;
  return m;
}
constexpr std::size_t piece = std::size_t{1} << 16;
}  // namespace

std::int64_t unit_file_size(std::int32_t unit) { return look_at_unit(unit).size; }

seek_stream::seek_stream(std::int32_t unit) : unit_(unit) {
  unit_state st = look_at_unit(unit);
  size_ = st.size;
  name_ = std::move(st.name);
  pos_ = st.pos;
}

seek_stream::~seek_stream() { vz::io::set_pos(unit_, pos_); }

int seek_stream::write(const void*, std::size_t) { return 1; }

int seek_stream::lend(const unsigned char*& p, std::size_t n) {
  p = nullptr;
  if (pos_ < 1) return 1;
  if (pos_ - 1 + static_cast<std::int64_t>(n) > size_) {
    pos_ = size_ + 1;
    return -1;
  }
  const bool inside = pos_ >= buf_start_ &&
                      pos_ + static_cast<std::int64_t>(n) <= buf_start_ + static_cast<std::int64_t>(have_);
  if (!inside) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(std::max(n, piece), size_ - (pos_ - 1)));
    if (buf_.size() < want) buf_.resize(want);
    std::size_t got = 0;
    const int s = vz::io::read_bytes_at(unit_, pos_, buf_.data(), want, &got);
    buf_start_ = pos_;
    have_ = got;
    if (got < n) {
      have_ = 0;
      return s != 0 ? s : -1;
    }
  }
  p = buf_.data() + (pos_ - buf_start_);
  pos_ += static_cast<std::int64_t>(n);
  return 0;
}

int seek_stream::read(void* p, std::size_t n) {
  const unsigned char* q = nullptr;
  const int s = lend(q, n);
  if (s == 0) std::memcpy(p, q, n);
  return s;
}

seek_scope::seek_scope(std::int32_t unit, std::int64_t pos) : unit_(unit) {
  auto it = scoped().find(unit);
  if (it != scoped().end() && unit_stream(unit) == it->second) {
    s_ = it->second;
  } else {
    before_ = unit_stream(unit);
    own_ = std::make_unique<seek_stream>(unit);
    s_ = own_.get();
    attach_unit(unit, s_);
    scoped()[unit] = s_;
  }
  if (pos > 0) s_->seek(pos);
}

seek_scope::~seek_scope() {
  if (own_ == nullptr) return;
  scoped().erase(unit_);
  if (before_ != nullptr) {
    attach_unit(unit_, before_);
  } else {
    detach_unit(unit_);
  }
}

}  // namespace vz::ha
