#include "headerarray/ha_stream.hpp"

#include <algorithm>
#include <cerrno>
#include <map>

#include "core/io_runtime.hpp"
#include "core/state.hpp"

namespace vz::ha {

int memory_stream::write(const void* p, std::size_t n) {
  if (fail_writes_) return 5;
  if (pos_ + n > bytes_.size()) bytes_.resize(pos_ + n);
  std::memcpy(bytes_.data() + pos_, p, n);
  pos_ += n;
  return 0;
}

int memory_stream::lend(const unsigned char*& p, std::size_t n) {
  if (pos_ + n > bytes_.size()) {
    pos_ = bytes_.size();
    p = nullptr;
    return -1;
  }
  p = reinterpret_cast<const unsigned char*>(bytes_.data()) + pos_;
  pos_ += n;
  return 0;
}

bool memory_stream::peek(const unsigned char*& p, std::size_t n) {
  if (pos_ + n > bytes_.size()) return false;
  p = reinterpret_cast<const unsigned char*>(bytes_.data()) + pos_;
  return true;
}

bool memory_stream::step_back(std::size_t n) {
  if (n > pos_) return false;
  pos_ -= n;
  return true;
}

int stream::read_into(const vz::io::byte_piece* pieces, std::size_t count, std::size_t ahead) {
  (void)ahead;
  for (std::size_t i = 0; i < count; ++i) {
    if (pieces[i].n == 0) continue;
    if (const int s = read(pieces[i].data, pieces[i].n); s != 0) return s;
  }
  return 0;
}

int memory_stream::read(void* p, std::size_t n) {
  if (pos_ + n > bytes_.size()) {
    pos_ = bytes_.size();
    return -1;
  }
  std::memcpy(p, bytes_.data() + pos_, n);
  pos_ += n;
  return 0;
}

file_stream::file_stream(const std::string& path, const char* mode) : path_(path) {
  const std::string m(mode);
  if (m == "r") {
    f_ = std::fopen(path.c_str(), "rb");
  } else if (m == "w") {
    f_ = std::fopen(path.c_str(), "w+b");
  } else if (m == "a") {
    f_ = std::fopen(path.c_str(), "r+b");
  }
  if (f_ == nullptr) return;
  std::setvbuf(f_, nullptr, _IOFBF, 1 << 16);
  if (std::fseek(f_, 0, SEEK_END) == 0) size_ = std::ftell(f_);
  if (m == "a") {
    pos_ = size_;
  } else {
    std::fseek(f_, 0, SEEK_SET);
  }
}

file_stream::~file_stream() { close(); }

int file_stream::close() {
  if (f_ == nullptr) return 0;
  const int rc = std::fclose(f_);
  f_ = nullptr;
  return rc == 0 ? 0 : 1;
}

bool file_stream::seek(std::int64_t pos1) {
  if (f_ == nullptr || pos1 < 1) return false;
  if (std::fseek(f_, static_cast<long>(pos1 - 1), SEEK_SET) != 0) return false;
  pos_ = pos1 - 1;
  last_was_write_ = false;
  return true;
}

int file_stream::write(const void* p, std::size_t n) {
  if (f_ == nullptr) return 1;
  if (!last_was_write_) {
    // A read followed by a write needs a positioning call in between.
    if (std::fseek(f_, static_cast<long>(pos_), SEEK_SET) != 0) return 1;
    last_was_write_ = true;
  }
  if (std::fwrite(p, 1, n, f_) != n) return errno != 0 ? errno : 1;
  pos_ += static_cast<std::int64_t>(n);
  if (pos_ > size_) size_ = pos_;
  return 0;
}

int file_stream::read(void* p, std::size_t n) {
  if (f_ == nullptr) return 1;
  if (last_was_write_) {
    if (std::fseek(f_, static_cast<long>(pos_), SEEK_SET) != 0) return 1;
    last_was_write_ = false;
  }
  const std::size_t got = std::fread(p, 1, n, f_);
  pos_ += static_cast<std::int64_t>(got);
  if (got == n) return 0;
  return std::ferror(f_) ? 1 : -1;
}

namespace {
std::map<std::int32_t, stream*>& units() {
  static std::map<std::int32_t, stream*> u;
  return u;
}
void reset() { units().clear(); }
const bool registered = vz::state::register_reset(&reset);
}  // namespace

void attach_unit(std::int32_t unit, stream* s) { units()[unit] = s; }
void detach_unit(std::int32_t unit) { units().erase(unit); }
stream* unit_stream(std::int32_t unit) {
  auto it = units().find(unit);
  return it == units().end() ? nullptr : it->second;
}

unit_state look_at_unit(std::int32_t unit) {
  // The unit's size counts the bytes it still holds in its buffer, and every read of the unit
  // writes them out first: the pending output can stay where it is, to go out with what follows.
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  unit_state st;
  st.size = q.size < 0 ? 0 : q.size;
  st.name = q.name;
  if (vz::io::get_pos(unit, st.pos) != 0) st.pos = 1;
  return st;
}

io_unit_stream::io_unit_stream(std::int32_t unit) : unit_(unit) {
  unit_state st = look_at_unit(unit);
  size_ = st.size;
  name_ = std::move(st.name);
  pos_ = st.pos;
}

io_unit_stream::~io_unit_stream() { drop_ahead(); }

void io_unit_stream::drop_ahead() {
  if (have_ == 0 && at_ == 0) return;
  // The unit went further than what was taken: put it back.
  vz::io::set_pos(unit_, pos_);
  have_ = 0;
  at_ = 0;
}

int io_unit_stream::fill(std::size_t n, std::size_t read_ahead) {
  if (have_ - at_ >= n) return 0;
  const std::size_t kept = have_ - at_;
  if (at_ > 0 && kept > 0) std::memmove(ahead_.data(), ahead_.data() + at_, kept);
  have_ = kept;
  at_ = 0;
  const auto left = static_cast<std::size_t>(std::max<std::int64_t>(size_ - (pos_ - 1) - static_cast<std::int64_t>(kept), 0));
  // At least n bytes held, and up to `read_ahead` when the file has them: the buffer keeps its
  // size from one fill to the next.
  const std::size_t want = std::min(std::max(n, read_ahead) - kept, left);
  if (ahead_.size() < kept + want) ahead_.resize(std::max(kept + want, read_ahead));
  std::size_t got = 0;
  const int s = want > 0 ? vz::io::read_bytes(unit_, ahead_.data() + kept, want, &got) : 0;
  have_ += got;
  if (have_ >= n) return 0;
  return s != 0 ? s : -1;
}

bool io_unit_stream::peek(const unsigned char*& p, std::size_t n) {
  if (fill(n, n) != 0) {
    p = nullptr;
    return false;
  }
  p = ahead_.data() + at_;
  return true;
}

int io_unit_stream::read_into(const vz::io::byte_piece* pieces, std::size_t count,
                              std::size_t ahead) {
  // First from the bytes read ahead, then the rest straight from the unit.
  std::vector<vz::io::byte_piece> rest;
  std::size_t want = 0;
  for (std::size_t i = 0; i < count; ++i) {
    auto* d = static_cast<unsigned char*>(pieces[i].data);
    std::size_t n = pieces[i].n;
    const std::size_t take = rest.empty() ? std::min(n, have_ - at_) : 0;
    if (take > 0) {
      std::memcpy(d, ahead_.data() + at_, take);
      at_ += take;
      pos_ += static_cast<std::int64_t>(take);
      d += take;
      n -= take;
    }
    if (n > 0) {
      rest.push_back({d, n});
      want += n;
    }
  }
  if (rest.empty()) return 0;
  at_ = 0;
  have_ = 0;
  const std::int64_t after = size_ - (pos_ - 1) - static_cast<std::int64_t>(want);
  const std::size_t more = after > 0 ? std::min(ahead, static_cast<std::size_t>(after)) : 0;
  if (ahead_.size() < more) ahead_.resize(more);
  if (more > 0) rest.push_back({ahead_.data(), more});
  std::size_t got = 0;
  const int s = vz::io::read_bytes_scatter(unit_, rest.data(), rest.size(), &got);
  pos_ += static_cast<std::int64_t>(std::min(got, want));
  have_ = got > want ? got - want : 0;
  if (got < want) return s != 0 ? s : -1;
  return 0;
}

bool io_unit_stream::step_back(std::size_t n) {
  pos_ -= static_cast<std::int64_t>(n);
  at_ = 0;
  have_ = 0;
  return vz::io::set_pos(unit_, pos_) == 0;
}

int io_unit_stream::lend(const unsigned char*& p, std::size_t n) {
  const int s = fill(n, std::size_t{1} << 20);
  if (s != 0) {
    p = nullptr;
    pos_ += static_cast<std::int64_t>(have_ - at_);
    at_ = have_;
    return s;
  }
  p = ahead_.data() + at_;
  at_ += n;
  pos_ += static_cast<std::int64_t>(n);
  return 0;
}

int io_unit_stream::write(const void* p, std::size_t n) {
  drop_ahead();
  const int s = vz::io::write_bytes(unit_, p, n);
  if (s == 0) {
    pos_ += static_cast<std::int64_t>(n);
    if (pos_ - 1 > size_) size_ = pos_ - 1;
  }
  return s;
}

int io_unit_stream::read(void* p, std::size_t n) {
  const unsigned char* q = nullptr;
  const int s = lend(q, n);
  if (s == 0) std::memcpy(p, q, n);
  return s;
}

unit_io::unit_io(std::int32_t unit) {
  s_ = unit_stream(unit);
  if (s_ == nullptr && vz::io::is_open(unit)) {
    own_ = std::make_unique<io_unit_stream>(unit);
    s_ = own_.get();
  }
}

}  // namespace vz::ha
