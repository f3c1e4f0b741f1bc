/*
 * Feeds streams to a LineParser byte by byte and compares the items it cuts from them: lone bytes,
 * packets, oversized headers and packets cut short. Feed returns true when a byte completes an
 * item; Flush hands over an unfinished one. The parser remembers an open packet between calls, so
 * each stream gets a parser of its own.
 */
#include "tools/camsim/LineParser.h"

#include <gtest/gtest.h>

namespace {

using camsim::From;
using camsim::ItemKind;
using camsim::LineItem;
using camsim::LineParser;
using Bytes = std::vector<uint8_t>;

std::vector<LineItem> Parse(const Bytes& stream, bool flush) {
  LineParser parser(From::Camera);
  std::vector<LineItem> items;
  LineItem item;
  for (uint8_t b : stream) {
    if (parser.Feed(b, &item))
      items.push_back(item);
  }
  if (flush && parser.Flush(&item))
    items.push_back(item);
  return items;
}

TEST(LineParser, SplitsTheLineIntoBytesAndPackets) {
  // Length bytes 47 08 mean 0x0847, one above the limit. The parser gives the header up after four
  // bytes, and the 06 that follows stands alone again.
  const Bytes oversized = {0x03, 0x00, 0x47, 0x08};  // declares 2119 data bytes
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<std::pair<ItemKind, Bytes>> items;
  };
  const Case cases[] = {
      {"single bytes", {0x06, 0x15, 0xFF}, {{ItemKind::Byte, {0x06}}, {ItemKind::Byte, {0x15}}, {ItemKind::Byte, {0xFF}}}},
      {"empty packet", {0x03, 0x07, 0x00, 0x00, 0x00, 0x00}, {{ItemKind::Packet, {0x03, 0x07, 0x00, 0x00, 0x00, 0x00}}}},
      {"packet between bytes",
       {0x05, 0x02, 0x00, 0x01, 0x00, 0x41, 0x41, 0x00, 0x06},
       {{ItemKind::Byte, {0x05}}, {ItemKind::Packet, {0x02, 0x00, 0x01, 0x00, 0x41, 0x41, 0x00}}, {ItemKind::Byte, {0x06}}}},
      {"oversized header, then on", {0x03, 0x00, 0x47, 0x08, 0x06}, {{ItemKind::Oversized, oversized}, {ItemKind::Byte, {0x06}}}},
      {"cut short", {0x1B, 0x43, 0x02, 0x00, 0x01}, {{ItemKind::Partial, {0x1B, 0x43, 0x02, 0x00, 0x01}}}},
  };
  for (const Case& c : cases) {
    const std::vector<LineItem> items = Parse(c.stream, true);
    ASSERT_EQ(items.size(), c.items.size()) << c.what;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].from, From::Camera);
      EXPECT_EQ(items[i].kind, c.items[i].first) << c.what << " item " << i;
      EXPECT_EQ(items[i].bytes, c.items[i].second) << c.what << " item " << i;
    }
  }
}

TEST(LineParser, WaitsForTheBodyOfTheLargestPacket) {
  // 2118 data bytes is the most a header may declare.
  LineParser parser(From::Host);
  LineItem item;
  const Bytes header = {0x02, 0x00, 0x46, 0x08};
  for (uint8_t b : header)
    EXPECT_FALSE(parser.Feed(b, &item));
  // After the header come 2118 data bytes and two of sum, 2120 in all. The loop feeds 2119, so the
  // packet must still be open, and the next byte completes it. Zero data has a zero sum, so zeros
  // serve throughout.
  for (int i = 0; i < 2118 + 1; ++i)
    ASSERT_FALSE(parser.Feed(0, &item));
  EXPECT_TRUE(parser.InPacket());
  ASSERT_TRUE(parser.Feed(0, &item));
  EXPECT_EQ(item.kind, ItemKind::Packet);
  EXPECT_EQ(item.bytes.size(), 2124u);
  // The finished packet has been handed over, so nothing is left to flush.
  EXPECT_FALSE(parser.Flush(&item));
}

}  // namespace
