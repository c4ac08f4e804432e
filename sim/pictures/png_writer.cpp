/*
 * Turns rows of B, G, R, A pixels into PNG files by two routes. EncodePng filters the whole
 * picture, deflates it in one call and wraps it in chunks. On the other route each PngPiece
 * filters and deflates a band of rows by itself, and JoinPngPieces strings the results into one
 * zlib stream with a combined checksum. A PngPiece keeps its zlib stream and its results between
 * calls, so one object must not encode on two threads at once. Finished bytes go to disk through
 * WriteFileAtomically.
 */
#include "sim/pictures/png_writer.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "sim/files/file_write.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The surface's B, G, R, unused byte a pixel as the file's R, G, B: the encoder's row input.
void RgbRow(const std::uint8_t* src, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, src += 4, out += 3) {
    out[0] = src[2];
    out[1] = src[1];
    out[2] = src[0];
  }
}

// Picks whichever of left a, above b and upper left c is nearest to a + b - c; ties go to a, then
// b, and a decoder must choose alike. With 10, 20 and 12 the estimate is 18, the distances are 8,
// 2 and 6, and b is taken.
inline std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// One row through one filter; prev is the row above (zeros for the first), n its bytes.
void FilterRow(int filter, const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::uint8_t* out) {
  // Three bytes back is the same channel of the pixel to the left; the first pixel has none and
  // counts it as 0.
  constexpr std::size_t kBpp = 3;
  switch (filter) {
    case 0: std::memcpy(out, cur, n); break;
    case 1:
      // Differences wrap modulo 256, which the decoder's addition undoes: 5 - 250 is stored as 11.
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - (i >= kBpp ? cur[i - kBpp] : 0));
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        // The sum is an int, so 255 + 255 halves to 255 without losing its carry.
        out[i] = static_cast<std::uint8_t>(cur[i] - (((i >= kBpp ? cur[i - kBpp] : 0) + prev[i]) >> 1));
      }
      break;
    default:
      for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= kBpp ? cur[i - kBpp] : 0, c = i >= kBpp ? prev[i - kBpp] : 0;
        out[i] = static_cast<std::uint8_t>(cur[i] - Paeth(a, prev[i], c));
      }
      break;
  }
}

// Scores a filtered row with its bytes read as signed, so 255 counts as 1 and small differences of
// either sign score low. A low sum is a cheap guess at a row that deflates well.
unsigned long AbsSum(const std::uint8_t* row, std::size_t n) {
  unsigned long sum = 0;
  for (std::size_t i = 0; i < n; ++i)
    sum += static_cast<unsigned>(std::abs(static_cast<int>(static_cast<std::int8_t>(row[i]))));
  return sum;
}

// Most significant byte first, as PNG and the zlib trailer want it: 258 becomes 0, 0, 1, 2.
void PutU32(std::string* out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out->append(b, 4);
}

// The length counts the data alone, but the CRC covers the type as well, hence the start taken
// after the length and the size + 4.
void Chunk(std::string* out, const char type[4], const std::uint8_t* data, std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out->size();
  out->append(type, 4);
  if (size) out->append(reinterpret_cast<const char*>(data), size);
  // Taken only after the appends, which may move the string's storage.
  const auto* typed = reinterpret_cast<const Bytef*>(out->data() + start);
  PutU32(out, static_cast<std::uint32_t>(crc32(0L, typed, static_cast<uInt>(size + 4))));
}

// The signature and the header: 8 bits a sample, colour type 2 (RGB), deflate, adaptive filtering, no
// interlace.
void StartPng(std::string* png, int width, int height) {
  png->append("\x89PNG\r\n\x1a\n", 8);
  const std::uint8_t header[13] = {static_cast<std::uint8_t>(width >> 24),
                                   static_cast<std::uint8_t>(width >> 16),
                                   static_cast<std::uint8_t>(width >> 8),
                                   static_cast<std::uint8_t>(width),
                                   static_cast<std::uint8_t>(height >> 24),
                                   static_cast<std::uint8_t>(height >> 16),
                                   static_cast<std::uint8_t>(height >> 8),
                                   static_cast<std::uint8_t>(height),
                                   8,
                                   2,
                                   0,
                                   0,
                                   0};
  Chunk(png, "IHDR", header, sizeof header);
}

}  // namespace

std::string FilterPngRows(const Surface& surface, PngFilter filter) {
  return FilterPngRows(surface.pixels(), surface.width(), surface.height(), filter);
}

// Each row becomes a filter byte and width * 3 filtered bytes, so a 2 x 2 picture gives 14 bytes.
std::string FilterPngRows(const std::uint8_t* bgra, int width, int height, PngFilter filter) {
  const std::size_t n = static_cast<std::size_t>(width) * 3;
  std::string out((n + 1) * static_cast<std::size_t>(height), '\0');
  Bytes rows[2] = {Bytes(n, 0), Bytes(n, 0)};  // the row above and this one
  Bytes trial(filter == PngFilter::kMinSum ? n : 0);
  auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
  for (int y = 0; y < height; ++y, dst += n + 1) {
    // The buffers swap roles with the row's parity, so the row just converted is prev for the next
    // one. At y = 0 prev is rows[1], still all zeros, as PNG defines the row above the first.
    std::uint8_t* cur = rows[y & 1].data();
    const std::uint8_t* prev = rows[(y + 1) & 1].data();
    RgbRow(bgra + static_cast<std::size_t>(y) * width * 4, width, cur);
    int chosen = static_cast<int>(filter);
    if (filter == PngFilter::kMinSum) {
      unsigned long best = ULONG_MAX;
      for (int f = 0; f < 5; ++f) {
        FilterRow(f, cur, prev, n, trial.data());
        const unsigned long sum = AbsSum(trial.data(), n);
        // Strictly less, so a tie keeps the lower filter number: an all-black picture scores 0
        // throughout and stays with filter 0.
        if (sum < best) {
          best = sum;
          chosen = f;
        }
      }
    }
    dst[0] = static_cast<std::uint8_t>(chosen);
    // Filtered again into place, because trial holds the last filter tried, not the best one.
    FilterRow(chosen, cur, prev, n, dst + 1);
  }
  return out;
}

bool EncodePng(const Surface& surface, const PngSettings& settings, std::string* png, std::string* why) {
  return EncodePng(surface.pixels(), surface.width(), surface.height(), settings, png, why);
}

// png is left as it was until compression has succeeded. why is written only on failure, but must
// then point to a string.
bool EncodePng(const std::uint8_t* bgra, int width, int height, const PngSettings& settings, std::string* png,
               std::string* why) {
  if (width <= 0 || height <= 0 || !bgra) {
    *why = "empty surface";
    return false;
  }
  // zlib and the chunk length count the filtered image's bytes in 32 bits.
  if ((static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(height) > INT_MAX / 2) {
    *why = "too large to encode";
    return false;
  }
  const std::string rows = FilterPngRows(bgra, width, height, settings.filter);
  // Goes in as the room available and comes back from compress2 as the bytes used; packed itself
  // is not shrunk, so the chunk below must take its size from here.
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  Bytes packed(packed_size);
  if (compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), settings.level) != Z_OK) {
    *why = "cannot encode (out of memory)";
    return false;
  }

  png->clear();
  // The signature takes 8 bytes, the header chunk 25 and the framing of IDAT and IEND 12 each: 57
  // in all, within the 64.
  png->reserve(packed_size + 64);
  StartPng(png, width, height);
  Chunk(png, "IDAT", packed.data(), packed_size);
  Chunk(png, "IEND", nullptr, 0);
  return true;
}

bool EncodePng(const Surface& surface, std::string* png, std::string* why) {
  return EncodePng(surface, kPngSettings, png, why);
}

PngPiece::~PngPiece() {
  if (!stream_) return;
  deflateEnd(static_cast<z_stream*>(stream_));
  delete static_cast<z_stream*>(stream_);
}

bool PngPiece::Encode(const std::uint8_t* bgra, int width, int rows, PngFilter filter, int level, std::string* why) {
  // The accepted filters look only within a row. Others may need the row above, which for a band's
  // first row lies in another piece; zeros would be used instead and the joined picture would
  // decode wrongly.
  if ((filter != PngFilter::kNone && filter != PngFilter::kSub) || width <= 0 || rows < 0 || (rows > 0 && !bgra) ||
      (static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(rows) > INT_MAX / 2) {
    *why = "cannot encode these rows apart";
    return false;
  }
  const std::string filtered = FilterPngRows(bgra, width, rows, filter);
  raw_size_ = filtered.size();
  deflated_.clear();
  adler_ = adler32(1L, reinterpret_cast<const Bytef*>(filtered.data()), static_cast<uInt>(filtered.size()));
  // No rows leave no bytes, a raw size of 0 and a checksum of 1, so the piece adds nothing when
  // joined.
  if (filtered.empty()) return true;
  auto* zs = static_cast<z_stream*>(stream_);
  if (zs && level_ != level) {
    deflateEnd(zs);
    delete zs;
    zs = nullptr;
    // Cleared at once, so that if the setup below fails the destructor does not free the old
    // stream again.
    stream_ = nullptr;
  }
  if (!zs) {
    // The braces zero the allocator fields, which makes zlib use its own allocator.
    zs = new z_stream{};
    // Raw deflate: the zlib header and checksum are the joined file's.
    if (deflateInit2(zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      delete zs;
      *why = "cannot encode (out of memory)";
      return false;
    }
    stream_ = zs;
    level_ = level;
  } else {
    // Keeps the allocated state but forgets the earlier input, so this piece cannot refer back to
    // rows of another call.
    deflateReset(zs);
  }
  deflated_.resize(deflateBound(zs, static_cast<uLong>(filtered.size())) + 64);  // the flush's few bytes too
  zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(filtered.data()));
  zs->avail_in = static_cast<uInt>(filtered.size());
  zs->next_out = reinterpret_cast<Bytef*>(deflated_.data());
  zs->avail_out = static_cast<uInt>(deflated_.size());
  // A sync flush ends on a byte boundary without marking a last block, so another piece can follow
  // directly. A completely full buffer counts as failure, since the flush may then be unfinished.
  if (deflate(zs, Z_SYNC_FLUSH) != Z_OK || zs->avail_in != 0 || zs->avail_out == 0) {
    *why = "cannot encode (out of room)";
    return false;
  }
  deflated_.resize(deflated_.size() - zs->avail_out);
  return true;
}

// Pieces must be given from the top of the picture down: the check below compares byte counts
// only. A picture 4 wide and 10 high needs raw sizes adding up to 130.
bool JoinPngPieces(int width, int height, const PngPiece* const* pieces, int count, std::string* png,
                   std::string* why) {
  std::size_t raw = 0, packed = 0;
  for (int i = 0; i < count; ++i) {
    raw += pieces[i]->raw_size_;
    packed += pieces[i]->deflated_.size();
  }
  if (width <= 0 || height <= 0 ||
      raw != (static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(height)) {
    *why = "the pieces are not the picture's rows";
    return false;
  }
  // zlib's header (deflate, 32 KB window, fastest), the pieces, an empty last block, the checksum.
  std::string idat;
  // The 8 extra bytes are 2 of header, 2 of last block and 4 of checksum.
  idat.reserve(packed + 8);
  idat.append("\x78\x01", 2);
  // The Adler-32 of no bytes, and so the start for combining. The checksum covers the filtered
  // bytes before deflating, which is why raw_size_ goes in below.
  unsigned long adler = 1;
  for (int i = 0; i < count; ++i) {
    idat.append(pieces[i]->deflated_);
    adler = adler32_combine(adler, pieces[i]->adler_, static_cast<z_off_t>(pieces[i]->raw_size_));
  }
  // The length is explicit because the second byte is zero and would end a C string.
  idat.append("\x03\x00", 2);
  PutU32(&idat, static_cast<std::uint32_t>(adler));
  png->clear();
  png->reserve(idat.size() + 64);
  StartPng(png, width, height);
  Chunk(png, "IDAT", reinterpret_cast<const std::uint8_t*>(idat.data()), idat.size());
  Chunk(png, "IEND", nullptr, 0);
  return true;
}

bool WritePngBytes(const std::string& path, const std::string& png, std::string* error, Destination where,
                   FolderSync folder) {
  // Gives the writer a string for its message even when the caller passes null.
  std::string ignored;
  return WriteFileAtomically(path, png, error ? error : &ignored, where, folder);
}

// Encoding finishes before the file is touched, so a picture that cannot be encoded leaves path as
// it was.
bool WritePng(const std::string& path, const Surface& surface, std::string* error, Destination where) {
  std::string png, why;
  if (!EncodePng(surface, &png, &why)) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  return WritePngBytes(path, png, error, where);
}

}  // namespace sim
