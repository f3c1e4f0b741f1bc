// Seeded random sequences of Tmm calls under a budget of four pages, checked
// against plain arrays, with a purge callback that now and then frees an
// object (sometimes the one in transfer).

#include <array>
#include <bit>
#include <memory>
#include <random>

#include "TmmTesting.h"

namespace tmmtest {
namespace {

using tmm::TheStore;

// One object as plain arrays. A bilevel object's colour is one byte (0 or 1)
// per pixel, 8 pixels to each unit of its width; its mask layer has one per unit.
struct Model {
  TmmHandle handle = 0;
  uint32_t format = 0;
  int bits = 8;
  int width = 0;  // as created
  int height = 0;
  std::vector<uint8_t> colour;
  std::vector<uint8_t> mask;

  // Each of the low four format bits is one interleaved colour byte, so 0x87 has 3 channels and
  // 0x81 has 1.
  int Channels() const { return std::popcount(format & 0x0F); }
  int ColourWidth() const { return bits == 1 ? 8 * width : width; }
  bool HasMask() const { return format & 0x80; }
  // The range of x for an access. On a bilevel object the mask counts in width units and the
  // colour in pixels, eight times as many.
  int Width(uint32_t access) const { return access == 0x80 ? width : ColourWidth(); }

  // The model bytes behind one pixel of a buffer in the access format, in buffer order.
  struct PixelBytes {
    // Five places are enough for a mask byte and four colour channels.
    std::array<uint8_t*, 5> at;
    size_t count = 0;
    size_t size() const { return count; }
    uint8_t* operator[](size_t i) const { return at[i]; }
    void Add(uint8_t* byte) { at[count++] = byte; }
  };
  // Returns pointers into the model's arrays, so the caller can both compare and change them. They
  // last only as long as the model does.
  PixelBytes Bytes(uint32_t access, int x, int y) {
    PixelBytes bytes;
    if (access & 0x80)
      bytes.Add(&mask[static_cast<size_t>(y) * width + x]);
    uint8_t* pixel = colour.data() + (static_cast<size_t>(y) * ColourWidth() + x) * Channels();
    if ((access & 0x0F) == (format & 0x0F))
      for (int c = 0; c < Channels(); ++c)
        bytes.Add(pixel + c);
    else if (access & 0x0F)
      bytes.Add(pixel + std::countr_zero(access));
    return bytes;
  }
};

struct Kind {
  uint32_t format;
  int bits;
  std::vector<uint32_t> accesses;  // formats of reads and writes
};

// Lists only combinations that transfers accept. The bilevel kind leaves out 0x81, since its bit
// rows and mask bytes can't move in one call.
const Kind kKinds[] = {
    {0x87, 8, {0x87, 0x07, 0x01, 0x02, 0x04, 0x80}}, {0x81, 8, {0x81, 0x01, 0x80}},
    {0x01, 8, {0x01}},                               {0x0F, 8, {0x0F, 0x01, 0x02, 0x04, 0x08}},
    {0x83, 8, {0x83, 0x03, 0x02, 0x80}},             {0x81, 1, {0x01, 0x80}},
};

// Applies each random call to the store and to a Model, and compares the two on reads. A transfer
// notes its handle with BeginTransfer, runs, and lets Finished judge the status before the model
// is touched. In between the store may call Purge, which can free any object and delete its model,
// so a Model reference must not be used after Finished answers false.
class TmmRandomTest : public TmmTest {
 protected:
  std::mt19937 random_;
  // Held by pointer so that a Model stays at its address when others are added or dropped, which
  // can happen during a transfer on it.
  std::vector<std::unique_ptr<Model>> models_;
  const Kind* kindOf_ = nullptr;
  TmmHandle inTransfer_ = 0;
  bool transferFreed_ = false;
  bool purgeFrees_ = false;

  // The purge callback is a plain function without a context argument, so it finds the running
  // test through this pointer.
  static TmmRandomTest* current_;

  // Both ends are included and high must not be below low. Callers with an index pass size - 1.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

  const Kind& KindOf(const Model& m) {
    // Format 0x81 occurs with 8 bits and with 1, so the format alone wouldn't tell the kind.
    for (const Kind& k : kKinds)
      if (k.format == m.format && k.bits == m.bits)
        return k;
    return kKinds[0];
  }

  void Drop(TmmHandle handle) {
    std::erase_if(models_, [handle](const std::unique_ptr<Model>& m) { return m->handle == handle; });
  }

  // Frees a random object and answers 1, now and then.
  static int32_t Purge(int32_t) {
    TmmRandomTest& t = *current_;
    if (!t.purgeFrees_ || t.models_.empty() || !t.Chance(0.3))
      return 0;
    // The handle is copied out because FreeOne deletes the model it comes from.
    const TmmHandle victim = t.models_[t.Uniform(0, static_cast<int>(t.models_.size()) - 1)]->handle;
    // Collected with |= because the callback may run more than once in a transfer, and a later
    // victim must not hide that the object itself was freed.
    t.transferFreed_ |= victim == t.inTransfer_;
    t.FreeOne(victim);
    return 1;
  }

  // Checks a transfer's status: success, or -6 when the callback freed its object.
  bool Finished(int status, TmmHandle handle) {
    if (transferFreed_) {
      EXPECT_EQ(status, 9);
      EXPECT_EQ(tmm::LastStatus(), tmm::kBadHandle);
      return false;
    }
    EXPECT_EQ(status, 0) << "last status " << tmm::LastStatus() << " object " << handle;
    return status == 0;
  }

  void BeginTransfer(TmmHandle handle) {
    inTransfer_ = handle;
    transferFreed_ = false;
  }

  struct Rect {
    int left, top, right, bottom;
  };
  Rect RandomRect(int width, int height) {
    const int left = Uniform(0, width - 1), top = Uniform(0, height - 1);
    // About one rectangle in twenty is empty. Otherwise the width is at least 1 and stops at the
    // object's edge: from left = 350 in a width of 400 it is at most 50. The limits of 200 and 160
    // exceed 128, so a rectangle can cross tile edges.
    const int right = Chance(0.05) ? left : left + Uniform(1, std::min(width - left, 200));
    const int bottom = top + Uniform(1, std::min(height - top, 160));
    return {left, top, right, bottom};
  }

  void CreateOne() {
    const Kind& kind = kKinds[Uniform(0, std::size(kKinds) - 1)];
    auto m = std::make_unique<Model>();
    m->format = kind.format;
    m->bits = kind.bits;
    m->width = kind.bits == 1 ? Uniform(1, 40) : Uniform(1, 400);
    m->height = Uniform(1, 300);
    // The model starts white like a new object, which is 1 for a bilevel pixel and 255 for a byte.
    m->colour.assign(static_cast<size_t>(m->ColourWidth()) * m->height * m->Channels(), kind.bits == 1 ? 1 : 255);
    if (m->HasMask())
      m->mask.assign(static_cast<size_t>(m->width) * m->height, 255);
    ASSERT_EQ(TmmCreateImage(&m->handle, m->width, m->height, m->format, m->bits), 0) << tmm::LastStatus();
    models_.push_back(std::move(m));
  }

  void DuplicateOne(Model& source) {
    // Copies the source's pixels and, for a moment, its handle, which the call below replaces with
    // the duplicate's own.
    auto copy = std::make_unique<Model>(source);
    ASSERT_EQ(TmmDuplicateImage(&copy->handle, source.handle), 0) << tmm::LastStatus();
    models_.push_back(std::move(copy));
  }

  void FreeOne(TmmHandle handle) {
    EXPECT_EQ(TmmFreeImage(handle), 0);
    Drop(handle);
  }

  // A caller's buffer for one transfer: rows of `stride` bytes (a few more
  // than the row needs) in the access format.
  struct Buffer {
    uint32_t access;
    Rect rect;
    bool bits;  // packed bilevel rows
    int stride;
    std::vector<uint8_t> bytes;
  };
  Buffer MakeBuffer(const Model& m, uint32_t access, const Rect& r) {
    const bool bits = m.bits == 1 && access == 0x01;
    const int columns = r.right - r.left;
    // Ten bilevel pixels need (10 + 7) / 8 = 2 bytes and ten pixels in 0x87 need 40. The extra 0
    // to 5 bytes make the stride differ from the row length.
    const int stride = (bits ? (columns + 7) / 8 : columns * std::popcount(access)) + Uniform(0, 5);
    // The added byte keeps the vector from being empty when the rectangle has no columns and the
    // stride comes out as 0.
    return {access, r, bits, stride, std::vector<uint8_t>(static_cast<size_t>(stride) * (r.bottom - r.top) + 1)};
  }
  Buffer RandomBuffer(const Model& m) {
    const uint32_t access = KindOf(m).accesses[Uniform(0, KindOf(m).accesses.size() - 1)];
    return MakeBuffer(m, access, RandomRect(m.Width(access), m.height));
  }

  // Calls visit(model byte, buffer value, x, y) for every byte of the buffer's
  // pixels (a bit value for bilevel rows) until it answers false.
  template <typename Visit>
  static void ForEachByte(Model& m, const Buffer& b, Visit&& visit) {
    for (int y = b.rect.top; y < b.rect.bottom; ++y) {
      const uint8_t* row = b.bytes.data() + static_cast<size_t>(y - b.rect.top) * b.stride;
      for (int x = b.rect.left; x < b.rect.right; ++x) {
        const auto bytes = m.Bytes(b.access, x, y);
        const int column = x - b.rect.left;
        for (size_t i = 0; i < bytes.size(); ++i) {
          // The first pixel is the top bit of a byte, so column 10 is bit 5 of the second byte. In
          // byte formats a pixel's values lie side by side.
          const int value = b.bits ? (row[column / 8] >> (7 - column % 8)) & 1 : row[column * bytes.size() + i];
          if (!visit(bytes[i], value, x, y))
            return;
        }
      }
    }
  }

  int Transfer(const Model& m, Buffer& b, bool write) {
    BeginTransfer(m.handle);
    const uint32_t topLeft = Corner(b.rect.left, b.rect.top), bottomRight = Corner(b.rect.right, b.rect.bottom);
    return write ? TmmWriteRect(b.bytes.data(), b.stride, topLeft, bottomRight, b.access, m.handle)
                 : TmmReadRect(b.bytes.data(), b.stride, topLeft, bottomRight, b.access, m.handle);
  }

  void WriteOne(Model& m) {
    Buffer b = RandomBuffer(m);
    for (uint8_t& byte : b.bytes)
      byte = static_cast<uint8_t>(Uniform(0, 255));
    // The model changes only after the write has succeeded; if the callback freed the object,
    // there is no model left to update.
    if (Finished(Transfer(m, b, true), m.handle))
      ForEachByte(m, b, [](uint8_t* model, int value, int, int) {
        *model = static_cast<uint8_t>(value);
        return true;
      });
  }

  void ReadAndCompare(Model& m, Buffer b) {
    if (!Finished(Transfer(m, b, false), m.handle))
      return;
    ForEachByte(m, b, [&](const uint8_t* model, int value, int x, int y) {
      EXPECT_EQ(value, *model) << "object " << m.handle << " format " << b.access << " pixel (" << x << ", " << y
                               << ")";
      // Stops at the first difference, so one wrong tile doesn't report thousands of pixels.
      return value == *model;
    });
  }

  void FillOne(Model& m) {
    const bool maskFill = m.HasMask() && Chance(0.3);
    // Either the mask alone or all of the object's colour channels, the two forms a fill accepts.
    const uint32_t access = maskFill ? 0x80 : m.format & 0x0F;
    const Rect r = RandomRect(m.Width(access), m.height);
    const uint8_t color[3] = {static_cast<uint8_t>(Uniform(0, 255)), static_cast<uint8_t>(Uniform(0, 255)),
                              static_cast<uint8_t>(Uniform(0, 255))};
    const bool withColor = Chance(0.4);
    // What the fill should leave in each channel: one value repeated, or three colour bytes
    // followed by 0 for a fourth channel.
    uint8_t pattern[4] = {color[0], color[0], color[0], color[0]};
    if (withColor)
      std::copy(color, color + 3, pattern), pattern[3] = 0;
    // Copied first because the purge callback may delete m during the fill, and the handle is
    // still needed afterwards.
    const TmmHandle handle = m.handle;
    BeginTransfer(handle);
    const uint32_t topLeft = Corner(r.left, r.top), bottomRight = Corner(r.right, r.bottom);
    const int status = withColor ? TmmFillRectColor(color, topLeft, bottomRight, access, handle)
                                 : TmmFillRect(color[0], topLeft, bottomRight, access, handle);
    if (!Finished(status, handle))
      return;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        auto bytes = m.Bytes(access, x, y);
        for (size_t i = 0; i < bytes.size(); ++i)
          *bytes[i] = m.bits == 1 && !maskFill ? pattern[0] >> 7 : pattern[i];
      }
  }

  void Run(unsigned seed, int steps) {
    random_.seed(seed);
    current_ = this;
    Start(4 * 48, Purge);
    // A failed ASSERT in a helper only leaves that helper, so the loop itself looks for failures
    // before the next step.
    for (int step = 0; step < steps && !HasFailure(); ++step) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
      purgeFrees_ = Chance(0.1);
      const int action = Uniform(0, 99);
      // With fewer than two objects the step always creates one. At ten or more, actions below 8
      // fall through to duplicating; with three or fewer, the freeing range 14 to 18 becomes a
      // write.
      if (models_.size() < 2 || (action < 8 && models_.size() < 10)) {
        CreateOne();
      } else {
        Model& m = *models_[Uniform(0, static_cast<int>(models_.size()) - 1)];
        if (action < 14)
          DuplicateOne(m);
        else if (action < 19 && models_.size() > 3)
          FreeOne(m.handle);
        else if (action < 45)
          WriteOne(m);
        else if (action < 80)
          ReadAndCompare(m, RandomBuffer(m));
        else if (action < 97)
          FillOne(m);
        else
          EXPECT_LE(TmmSwapOutOnePage(), 0);
      }
      ASSERT_TRUE(TheStore().SelfCheck());
    }
    // Everything left reads as its model.
    purgeFrees_ = false;
    for (const auto& m : models_)
      for (uint32_t access : KindOf(*m).accesses)
        ReadAndCompare(*m, MakeBuffer(*m, access, {0, 0, m->Width(access), m->height}));
    // Shows that the small budget really sent pages out and brought them back; without that the
    // run would not have tested spilling.
    EXPECT_GT(Stats().pagesWritten, 0u);
    EXPECT_GT(Stats().pagesRead, 0u);
  }

};

TmmRandomTest* TmmRandomTest::current_ = nullptr;

TEST_F(TmmRandomTest, SequencesOfCallsUnderAFourPageBudgetMatchPlainArrays) {
  for (unsigned seed : {1u, 2u, 3u}) {
    Run(seed, 1500);
    // Handles belong to one run of the store, so the models go as well before the next seed starts
    // a new one.
    TmmShutdown();
    models_.clear();
  }
}

}  // namespace
}  // namespace tmmtest
