/*
 * Simulates a camera at the far end of a pseudo-terminal. The thread in Run polls the line and a
 * wake descriptor; bytes go through OnInput and Feed into the parser, and each finished item goes
 * through HandleItem to AnswerTo and Respond, which sends the reply and then changes state.
 * RunTimers drives what happens without input: dropped partial packets, resends and the end of a
 * busy period. One mutex guards the camera state, and the private methods below Run expect it to
 * be held. Public calls that bring a deadline forward or end the thread must also wake it from
 * poll.
 */
#include "tools/camsim/Camera.h"

#include <algorithm>
#include <string_view>

#include "camlink/CamModels.h"
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace camsim {
namespace {

using camlink::kAck;
using camlink::kNak;
using enum camlink::CamRegister;

constexpr size_t kDefaultBlock = camlink::kMaxSendChunk;
// One more than a header may announce, so the default case is just over the limit.
constexpr uint32_t kDefaultOversize = camlink::kMaxHeaderData + 1;
constexpr int kDefaultNoise = 8;
constexpr int kDefaultDropIndex = 1;
constexpr size_t kPaceChunk = 16;

// Texts go out with a closing zero byte: "1.00" takes five bytes.
std::vector<uint8_t> Text(std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// `count` words, word i holding base + i, little-endian.
std::vector<uint8_t> CountingWords(size_t count, uint32_t base) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    for (int b = 0; b < 4; ++b)
      bytes.push_back(static_cast<uint8_t>((base + i) >> (8 * b)));
  }
  return bytes;
}

// What a camera fresh from the factory answers to its texts and records.
std::map<int, std::vector<uint8_t>> FactoryData() {
  std::map<int, std::vector<uint8_t>> data;
  data[kRegMaker] = Text("CORVANE");
  data[kRegModelCode] = Text("LU-210");
  data[kRegCameraId] = Text("CAMSIM");
  data[kRegSerialNumber] = Text("SN0001234");
  data[kRegVersion] = Text("1.00");
  data[kRegFunctionTable] = CountingWords(8, 0);  // word 1 non-zero: the LCD brightness can be set
  // Builds an 88-byte record: a word at 0, the card's name at 4, its size text at 36 and five
  // words from 68. Each resize pads its text with zeros to the 32 bytes of its field.
  std::vector<uint8_t> memory = CountingWords(1, 1);  // a usable card
  const std::string_view card = "CompactFlash", size = "8 MB";
  memory.insert(memory.end(), card.begin(), card.end());
  memory.resize(4 + 32);
  memory.insert(memory.end(), size.begin(), size.end());
  memory.resize(4 + 64);
  const std::vector<uint8_t> words = CountingWords(5, 100);
  memory.insert(memory.end(), words.begin(), words.end());
  data[kRegMemoryInfo] = memory;
  // Each pair is a register and its number of words. The words start at the register number times
  // 256, so a value tells where it came from: word 2 of register 5 would be 0x0502.
  for (const auto& [reg, count] :
       {std::pair{kRegCurrentSetting, 8}, {kRegCurrentSetting2, 10}, {kRegLcdSelectedPictures, 10}, {kRegDiagInfo, 12},
        {kRegDiagLcdInfo, 8}, {kRegDiagCameraInfo, 8}, {kRegTakePictureInfo, 8}, {kRegDiagLensInfo, 8},
        {kRegDiagWhiteBalance, 12}, {kRegExposureBias, 2}, {kRegFocalLength, 2}})
    data[reg] = CountingWords(count, static_cast<uint32_t>(reg) << 8);
  // The cast wraps at 256, which gives three ramps from 0 to 255.
  std::vector<uint8_t> balance(768);
  for (size_t i = 0; i < balance.size(); ++i)
    balance[i] = static_cast<uint8_t>(i);
  data[kRegColorBalance] = balance;
  return data;
}

// Lays out a four-byte header with the length low byte first, then the data, then a 16-bit sum of
// the data bytes alone, also low byte first. Data 01 FF sums to 0x0100 and ends in 00 01.
std::vector<uint8_t> Packet(uint8_t type, uint8_t second, const uint8_t* data, size_t n) {
  std::vector<uint8_t> packet = {type, second, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
  packet.insert(packet.end(), data, data + n);
  uint16_t sum = 0;
  for (size_t i = 0; i < n; ++i)
    sum = static_cast<uint16_t>(sum + data[i]);
  packet.push_back(static_cast<uint8_t>(sum));
  packet.push_back(static_cast<uint8_t>(sum >> 8));
  return packet;
}

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The packet must hold at least the header and checksum, or the subtraction wraps around.
// HandleItem calls this for items of kind Packet only.
bool ChecksumMatches(const std::vector<uint8_t>& packet) {
  const size_t n = packet.size() - camlink::kPacketOverhead;
  uint16_t sum = 0;
  for (size_t i = 0; i < n; ++i)
    sum = static_cast<uint16_t>(sum + packet[camlink::kHeaderSize + i]);
  return (packet[packet.size() - 2] | (packet[packet.size() - 1] << 8)) == sum;
}

// Bytes without a meaning of their own become HostByte, which AnswerTo leaves unanswered.
Event ByteEvent(uint8_t b) {
  switch (b) {
    case camlink::kProbe: return Event::Probe;
    case kAck: return Event::HostAck;
    case kNak: return Event::HostNak;
    case camlink::kCan: return Event::HostCan;
    default: return Event::HostByte;
  }
}

// The event of a command packet's data, or BadPacket when it is malformed.
Event CommandEvent(uint8_t subtype, const uint8_t* data, size_t n) {
  // A command needs its code and a register or action number. AnswerCommand reads data[1] without
  // a check of its own and relies on this one.
  if (n < 2)
    return Event::BadPacket;
  // A speed packet is valid only as a write to the speed register: code, register and four value
  // bytes make six.
  if (subtype == camlink::kSubtypeSpeed)
    return data[0] == camlink::kCmdWriteRegister && data[1] == kRegSpeed && n == 6 ? Event::SpeedChange
                                                                                             : Event::BadPacket;
  if (subtype != camlink::kSubtypeCommand)
    return Event::BadPacket;
  switch (data[0]) {
    case camlink::kCmdWriteRegister: return n == 6 ? Event::RegisterWrite : Event::BadPacket;
    case camlink::kCmdReadRegister: return n == 2 ? Event::RegisterRead : Event::BadPacket;
    case camlink::kCmdAction: return n == 3 ? Event::Action : Event::BadPacket;
    // Has no fixed length, since the first piece of the data travels in the command itself.
    case camlink::kCmdWriteData: return Event::DataWrite;
    case camlink::kCmdReadData: return n == 2 ? Event::DataRead : Event::BadPacket;
    default: return Event::BadPacket;
  }
}

}  // namespace

Camera::Camera(const CameraOptions& options) : options_(options), faults_(options.seed) {
  // Registers start at the lowest value of their range, so those not set below are in range too.
  for (int reg = 0; reg < camlink::kRegisterCount; ++reg)
    registers_[reg] = camlink::kRegisterRanges[reg].min;
  registers_[kRegReady] = 1;
  registers_[kRegBatteryLevel] = 100;
  registers_[kRegFreeMemory] = 8 << 20;
  registers_[kRegRemainingShots] = 50;
  data_ = FactoryData();
}

Camera::~Camera() { Stop(); }

bool Camera::Start() {
  if (thread_.joinable() || !pty_.Open())
    return false;
  // Non-blocking, so neither a wake nor the read that clears it can hold up its caller.
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0)
    return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

// Sets the flag, wakes the thread and joins it before closing the descriptors it polls. The lock
// must be free by the join, as the thread needs it to see the flag. The destructor calls this
// again after an explicit Stop; the joinable test and the -1 keep the thread from being joined
// twice and the wake descriptor from being closed twice.
void Camera::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  Wake();
  if (thread_.joinable())
    thread_.join();
  pty_.Close();
  if (wakeFd_ >= 0)
    ::close(wakeFd_);
  wakeFd_ = -1;
}

void Camera::Wake() const {
  if (wakeFd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
}

std::string Camera::DevicePath() const { return pty_.DevicePath(); }

void Camera::AddFault(const FaultRule& rule) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.Add(rule);
}

void Camera::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.Clear();
}

void Camera::SetRegister(int reg, uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // at() throws for a register outside the table, before anything is changed.
  registers_.at(reg) = value;
  if (CameraContent::AnswersRegister(reg))
    pinned_[reg] = value;
}

uint32_t Camera::Register(int reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return registers_.at(reg);
}

void Camera::SetData(int reg, std::vector<uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  data_[reg] = std::move(bytes);
}

std::vector<uint8_t> Camera::Data(int reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return HostData(reg);
}

// The callback runs with the mutex held, so it must not call this camera's locking methods: the
// mutex is not recursive.
void Camera::EditContent(const std::function<void(CameraContent&)>& edit) {
  std::lock_guard<std::mutex> lock(mutex_);
  edit(content_);
}

CameraContent Camera::Content() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return content_;
}

// A plain register reads from the table. One that the content answers reads its pinned value if
// SetRegister gave one, else a value worked out from the selected picture and folder.
uint32_t Camera::HostValue(int reg) {
  if (!CameraContent::AnswersRegister(reg))
    return registers_[reg];
  const auto it = pinned_.find(reg);
  return it != pinned_.end() ? it->second
                             : content_.Value(reg, registers_[kRegSelectedPicture], registers_[kRegFolderNumber]);
}

// Stored bytes win over the content's, whether they came from the factory set, SetData or a host's
// write. A register known to neither reads as empty.
std::vector<uint8_t> Camera::HostData(int reg) const {
  const auto it = data_.find(reg);
  if (it != data_.end())
    return it->second;
  if (CameraContent::AnswersData(reg))
    return content_.Data(reg, registers_[kRegSelectedPicture], registers_[kRegFolderNumber]);
  return {};
}

void Camera::EndBusyNow() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!busy_)
      return;
    // Only moves the deadline; the thread then ends the period through RunTimers, with its faults
    // and its ready byte. This also ends a period set to last forever, which is busy without a
    // deadline.
    busyEnd_ = Clock::now();
  }
  Wake();
}

void Camera::SwitchOff() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (on_ && !unplugged_)
    DoSwitchOff();
}

void Camera::Unplug() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    DoUnplug();
  }
  Wake();  // the thread polls the closed line no more
}

bool Camera::IsOn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return on_;
}

bool Camera::IsBusy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

bool Camera::IsUnplugged() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unplugged_;
}

uint32_t Camera::Baud() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return baud_;
}

uint32_t Camera::HostBaud() const { return pty_.HostBaud(); }

std::vector<uint32_t> Camera::HostBauds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hostBauds_;
}

Transcript Camera::GetTranscript() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return transcript_;
}

std::vector<FaultHit> Camera::FaultLog() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return faults_.Log();
}

// The pending input is checked as well because bytes may have arrived while the thread has not yet
// woken from poll.
bool Camera::Quiescent() const { return idle_ && pty_.PendingInput() == 0; }

Camera::Clock::time_point Camera::LastActivity() const { return Clock::time_point(Clock::duration(lastActivity_)); }

void Camera::Run() {
  for (;;) {
    int timeout;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_)
        return;
      timeout = NextTimeoutMs(Clock::now());
      // No deadline means that only input or a wake can make the thread act.
      idle_ = timeout < 0;
    }
    // The lock is not held during poll, so other threads can read and change the camera while it
    // waits.
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {pty_.Fd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    ::poll(fds, count, timeout);
    idle_ = false;
    if (fds[0].revents & POLLIN) {
      uint64_t value;
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &value, sizeof value);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_)
      return;
    // The line may have been unplugged during the poll, which makes its result stale. The loop
    // below tests again for each read, since a fault in OnInput can unplug it too.
    if (count == 2 && (fds[1].revents & POLLIN) && !unplugged_) {
      uint8_t buffer[4096];
      int n;
      while (!unplugged_ && (n = pty_.Read(buffer, sizeof buffer)) > 0)
        OnInput(buffer, static_cast<size_t>(n));
    }
    // Runs after the input, so an ACK that arrives just as a resend falls due still cancels it.
    RunTimers(Clock::now());
  }
}

// Takes the earliest of the three deadlines, or -1, which makes poll wait without limit.
int Camera::NextTimeoutMs(Clock::time_point now) const {
  std::optional<Clock::time_point> next;
  const auto consider = [&](Clock::time_point t) {
    if (!next || t < *next)
      next = t;
  };
  if (parser_.InPacket())
    consider(lastInput_ + std::chrono::milliseconds(options_.partialPacketMs));
  if (awaiting_)
    consider(resendAt_);
  if (busyEnd_)
    consider(*busyEnd_);
  if (!next)
    return -1;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*next - now).count();
  // The cast drops the fraction, so one is added to avoid waking early: 2.7 ms left gives 3. With
  // less than one left the result is 0, and the loop goes round until the time has come.
  return ms <= 0 ? 0 : static_cast<int>(ms) + 1;
}

void Camera::OnInput(const uint8_t* bytes, size_t count) {
  if (options_.personality == Personality::Camera && options_.pace) {
    // The host's bytes reach the camera at the line's speed too.
    lineInFree_ = std::max(lineInFree_, Clock::now()) + ByteTime(count);
    std::this_thread::sleep_until(lineInFree_);
  }
  // Taken after the paced wait, so that the delay on the line does not count as silence within a
  // packet.
  lastInput_ = Clock::now();
  lastActivity_ = lastInput_.time_since_epoch().count();
  if (options_.personality == Personality::Echo)
    pty_.Write(bytes, count);
  if (options_.personality == Personality::Camera) {
    const uint32_t host = pty_.HostBaud();
    // Adds a speed only when it differs from the last one, so the list shows changes, not reads.
    if (hostBauds_.empty() || hostBauds_.back() != host)
      hostBauds_.push_back(host);
    // At a wrong speed the bytes never reach the parser. A packet already begun is flushed first,
    // which keeps the transcript in the order of arrival.
    if (host != baud_) {
      LineItem partial;
      if (parser_.Flush(&partial))
        transcript_.Add(partial);
      transcript_.Add({From::Host, ItemKind::Garbled, std::vector<uint8_t>(bytes, bytes + count)});
      return;
    }
  }
  for (size_t i = 0; i < count; ++i)
    Feed(bytes[i]);
}

void Camera::Feed(uint8_t byte) {
  LineItem item;
  if (!parser_.Feed(byte, &item))
    return;
  if (options_.personality == Personality::Camera)
    HandleItem(item);
  else
    transcript_.Add(item);
}

// Turns an item into an event, lets the fault plan act on it, records it and answers. The event
// starts as BadPacket, so a wrong checksum, a partial packet and a garbled one all stay that way.
// The number stays -1 unless a valid command names one.
void Camera::HandleItem(const LineItem& item) {
  Event event = Event::BadPacket;
  int number = -1;
  const bool isPacket = item.kind != ItemKind::Byte;
  if (item.kind == ItemKind::Byte) {
    event = ByteEvent(item.bytes[0]);
  } else if (item.kind == ItemKind::Packet && ChecksumMatches(item.bytes)) {
    const uint8_t* data = item.bytes.data() + camlink::kHeaderSize;
    const size_t n = item.bytes.size() - camlink::kPacketOverhead;
    if (item.bytes[0] == camlink::kTypeCommand) {
      event = CommandEvent(item.bytes[1], data, n);
      if (event != Event::BadPacket)
        number = data[1];
    } else {
      event = Event::HostData;
    }
  }
  std::vector<FaultHit> hits;
  // When a fault consumed the item, TakeFaults has already recorded it or fed its remaining bytes
  // back.
  if (!TakeFaults(event, number, isPacket, &hits, &item))
    return;
  transcript_.Add(item);
  if (!on_) {
    if (event == Event::Probe) {  // the probe wakes a camera that switched itself off
      on_ = true;
      baud_ = camlink::kSpeedTable[0];
      Respond(Answer::Single(kNak), hits);
    }
    // While switched off, the camera records what arrives but reacts to nothing except the probe.
    return;
  }
  Respond(AnswerTo(event, item), hits);
}

// Works in two passes, so a dropped byte takes precedence over silence, switching off and
// unplugging. Other faults change the reply instead: they stay in hits for Respond. Timer events
// pass no item, so there is nothing to drop a byte from or to record.
bool Camera::TakeFaults(Event event, int number, bool isPacket, std::vector<FaultHit>* hits, const LineItem* item) {
  *hits = faults_.Check(event, number, isPacket);
  for (const FaultHit& hit : *hits) {
    if (hit.fault == Fault::DropIn && item) {
      // The camera receives the item without one byte and reads on from there.
      std::vector<uint8_t> rest = item->bytes;
      rest.erase(rest.begin() + std::min<size_t>(hit.param < 0 ? kDefaultDropIndex : hit.param, rest.size() - 1));
      // Feeding the rest re-enters HandleItem if it completes an item, and the fault plan is then
      // asked again. The transcript gets what the parser makes of these bytes, not the item as
      // sent.
      for (uint8_t b : rest)
        Feed(b);
      return false;
    }
  }
  for (const FaultHit& hit : *hits) {
    if (hit.fault != Fault::Silence && hit.fault != Fault::SwitchOff && hit.fault != Fault::Unplug)
      continue;
    if (item)
      transcript_.Add(*item);
    if (hit.fault == Fault::SwitchOff)
      DoSwitchOff();
    else if (hit.fault == Fault::Unplug)
      DoUnplug();
    return false;
  }
  return true;
}

Camera::Answer Camera::AnswerTo(Event event, const LineItem& item) {
  switch (event) {
    case Event::Probe:
      return Answer::Single(kNak);
    case Event::HostAck:
      // An ACK that nobody waits for is ignored. Otherwise it brings the next packet of an
      // unfinished read, or closes the read after its last packet.
      if (!awaiting_)
        return {};
      awaiting_ = false;
      if (readReg_ && !readDone_)
        return NextDataPacket();
      readReg_.reset();
      return {};
    case Event::HostNak:
      if (!awaiting_)
        return {};
      // A packet requested by NAK counts as a new send: Respond fills up the resend count again.
      return Answer::Awaited(lastPacket_);
    case Event::HostCan:
      AbandonTransfers();
      return {};
    case Event::HostByte:
      return {};
    case Event::BadPacket:
      // A packet cut short has timed out; the host tries again by itself.
      return item.kind == ItemKind::Partial || item.kind == ItemKind::Garbled ? Answer{} : Answer::Single(kNak);
    case Event::HostData:
      return HostDataPacket(item.bytes[0], item.bytes[1], item.bytes.data() + camlink::kHeaderSize,
                            item.bytes.size() - camlink::kPacketOverhead);
    default:
      return AnswerCommand(event, item.bytes.data() + camlink::kHeaderSize,
                           item.bytes.size() - camlink::kPacketOverhead);
  }
}

Camera::Answer Camera::AnswerCommand(Event event, const uint8_t* data, size_t n) {
  AbandonTransfers();  // a new command ends whatever the camera was sending or taking
  // Tested after the transfers were dropped, so a command refused as busy still ends them.
  if (busy_)
    return Answer::Single(camlink::kDc1);
  const int reg = data[1];
  switch (event) {
    case Event::RegisterWrite: {
      const uint32_t value = U32(data + 2);
      if (!camlink::InRange(reg, value))
        return Answer::Single(kNak);
      registers_[reg] = value;
      return Answer::Single(kAck);
    }
    case Event::SpeedChange: {
      const uint32_t index = U32(data + 2);
      // The bound is tested first, which keeps the shift in range. A mask of 4 refuses index 2
      // only.
      if (index >= camlink::kSpeedTable.size() || (options_.refusedSpeeds >> index & 1) != 0)
        return Answer::Single(kNak);
      Answer answer = Answer::Single(kAck);
      // Respond applies the new speed after sending, so the ACK still leaves at the old one.
      answer.switchToBaud = camlink::kSpeedTable[index];
      return answer;
    }
    case Event::RegisterRead: {
      if (reg >= camlink::kRegisterCount)
        return Answer::Single(kNak);
      const uint32_t v = HostValue(reg);
      const uint8_t value[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                                static_cast<uint8_t>(v >> 24)};
      return Answer::Awaited(Packet(camlink::kTypeLastData, 0, value, sizeof value));
    }
    case Event::Action: {
      const auto upload = data_.find(kRegUpload);
      // The content changes at once, before the ACK and the busy period that follows it. The bytes
      // last stored for upload go along, or none if there are none.
      content_.Act(reg, data[2], registers_[kRegSelectedPicture], registers_[kRegFolderNumber],
                   upload != data_.end() ? upload->second : std::vector<uint8_t>{}, uploadGuarded_);
      Answer answer = Answer::Single(kAck);
      answer.busyWith = reg;
      return answer;
    }
    case Event::DataRead:
      readReg_ = reg;
      // Keeps a copy, so a SetData during the transfer does not alter what the host receives. The
      // first packet is itself the answer, with no ACK before it.
      readBytes_ = HostData(reg);
      readOffset_ = 0;
      readSeq_ = 0;
      readDone_ = false;
      return NextDataPacket();
    case Event::DataWrite: {
      std::vector<uint8_t> first(data + 2, data + n);
      if (reg == kRegFolderName)  // selects a folder; the name is not kept
        return Answer::Single(content_.SelectFolder(first) ? kAck : kNak);
      // Noted when the upload begins; the action that uses it comes later, when the register may
      // hold something else.
      if (reg == kRegUpload)
        uploadGuarded_ = registers_[kRegDiagWord] == camlink::kUploadGuard;
      // The data is the register's from the first packet on; later ones add to it.
      data_[reg] = std::move(first);
      // The data in the command carries no number, so the first packet after it must be number 0.
      write_ = DataWrite{reg, 0, false};
      return Answer::Single(kAck);
    }
    default:
      return Answer::Single(kNak);
  }
}

Camera::Answer Camera::HostDataPacket(uint8_t type, uint8_t seq, const uint8_t* data, size_t n) {
  if (!write_)
    return Answer::Single(kNak);
  // A repeat is acknowledged but not stored twice. The cast handles the wrap: after packet 255 the
  // expected number is 0, and 255 is the repeat.
  if (seq == static_cast<uint8_t>(write_->expectedSeq - 1))
    return Answer::Single(kAck);  // sent again after our ACK was lost
  if (seq != write_->expectedSeq || write_->done)
    return Answer::Single(kNak);
  std::vector<uint8_t>& bytes = data_[write_->reg];
  bytes.insert(bytes.end(), data, data + n);
  ++write_->expectedSeq;
  // The write stays open after its last packet, so that a repeat of it still gets an ACK; new
  // packets get NAK.
  write_->done = type == camlink::kTypeLastData;
  return Answer::Single(kAck);
}

Camera::Answer Camera::NextDataPacket() {
  const std::vector<uint8_t>& bytes = readBytes_;
  const size_t block = registers_[kRegDataBlockSize] != 0 ? registers_[kRegDataBlockSize] : kDefaultBlock;
  const size_t chunk = std::min(block, bytes.size() - readOffset_);
  // Decided before sending, so no empty packet trails an exact fit: with a block of 512, 1024
  // bytes go as two packets and 1200 as 512, 512 and 176. Empty data still gives one packet,
  // marked last.
  const bool last = readOffset_ + chunk >= bytes.size();
  Answer answer = Answer::Awaited(
      Packet(last ? camlink::kTypeLastData : camlink::kTypeData, readSeq_++, bytes.data() + readOffset_, chunk));
  readOffset_ += chunk;
  readDone_ = last;
  return answer;
}

// Faults alter a copy of the answer in the order of the hits, while answer.bytes stays whole for
// resending. The state changes below follow even when the bytes were damaged or lost: an action
// whose ACK was dropped still makes the camera busy.
void Camera::Respond(Answer answer, const std::vector<FaultHit>& hits, bool resend) {
  std::vector<uint8_t> bytes = answer.bytes;
  ItemKind kind = answer.packet ? ItemKind::Packet : ItemKind::Byte;
  std::vector<uint8_t> noise;
  bool twice = false;
  for (const FaultHit& hit : hits) {
    switch (hit.fault) {
      case Fault::Reply:
        bytes = {static_cast<uint8_t>(hit.param)};
        kind = ItemKind::Byte;
        answer.awaitAck = false;  // the camera meant this byte
        break;
      case Fault::DropOut:
        // A one-byte answer loses its only byte here, and then nothing is sent.
        if (!bytes.empty())
          bytes.erase(bytes.begin() + std::min<size_t>(hit.param < 0 ? kDefaultDropIndex : hit.param, bytes.size() - 1));
        break;
      case Fault::Corrupt:
        // Without a parameter the last byte is inverted, which in a packet is the high byte of the
        // checksum.
        if (!bytes.empty())
          bytes[std::min<size_t>(hit.param < 0 ? bytes.size() - 1 : hit.param, bytes.size() - 1)] ^= 0xFF;
        break;
      case Fault::Duplicate:
        twice = true;
        break;
      case Fault::OversizedHeader: {
        const uint32_t n = hit.param < 0 ? kDefaultOversize : static_cast<uint32_t>(hit.param);
        bytes = {camlink::kTypeLastData, 0, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
        kind = ItemKind::Oversized;  // garbled on the way: a packet the camera meant still waits for its ACK
        break;
      }
      case Fault::Noise:
        for (int i = 0; i < (hit.param < 0 ? kDefaultNoise : hit.param); ++i)
          noise.push_back(faults_.RandomByte());
        break;
      default:
        break;
    }
  }
  if (!noise.empty())
    Send(noise, ItemKind::Noise);
  if (!bytes.empty()) {
    Send(bytes, kind);
    if (twice)
      Send(bytes, kind);
  }
  const Clock::time_point now = Clock::now();
  if (answer.awaitAck) {
    lastPacket_ = std::move(answer.bytes);  // a packet sent again goes out whole
    awaiting_ = true;
    resendAt_ = now + std::chrono::milliseconds(options_.resendMs);
    // Not refilled on a timed resend, or the camera would repeat the packet without end.
    if (!resend)
      resendsLeft_ = options_.resends;
  }
  if (answer.switchToBaud)
    baud_ = answer.switchToBaud;
  if (answer.busyWith) {
    busy_ = true;
    powerOffWhenIdle_ = *answer.busyWith == camlink::kActionPowerOff;
    if (options_.actionBusyMs == kBusyForever)
      busyEnd_.reset();
    else
      busyEnd_ = now + std::chrono::milliseconds(options_.actionBusyMs);
  }
}

void Camera::RunTimers(Clock::time_point now) {
  if (parser_.InPacket() && now - lastInput_ >= std::chrono::milliseconds(options_.partialPacketMs)) {
    LineItem item;
    parser_.Flush(&item);
    // Usually only recorded: HandleItem sees a partial packet as BadPacket, which gets no reply.
    HandleItem(item);
  }
  std::vector<FaultHit> hits;
  if (awaiting_ && now >= resendAt_) {
    // With two resends at 300 ms, a packet goes again at 300 and 600 ms and is given up at 900.
    // With none it is given up at 300.
    if (resendsLeft_ <= 0) {
      AbandonTransfers();
    } else {
      --resendsLeft_;
      if (TakeFaults(Event::Resend, -1, false, &hits, nullptr))
        Respond(Answer::Awaited(lastPacket_), hits, true);
      else
        resendAt_ = now + std::chrono::milliseconds(options_.resendMs);
    }
  }
  if (busyEnd_ && now >= *busyEnd_) {
    busyEnd_.reset();
    // Cleared before the faults are asked, so a silenced end loses only the ready byte or the
    // switching off, and the camera takes commands again.
    busy_ = false;
    const bool powerOff = powerOffWhenIdle_;
    powerOffWhenIdle_ = false;
    if (TakeFaults(Event::BusyEnd, -1, false, &hits, nullptr)) {
      if (powerOff)
        DoSwitchOff();
      else
        Respond(Answer::Single(camlink::kReadyAgain), hits);
    }
  }
}

void Camera::Send(const std::vector<uint8_t>& bytes, ItemKind kind) {
  if (unplugged_)
    return;
  // Recorded as sent, with faults applied. After unplugging nothing is recorded either.
  transcript_.Add({From::Camera, kind, bytes});
  if (!options_.pace) {
    pty_.Write(bytes.data(), bytes.size());
    lastActivity_ = Clock::now().time_since_epoch().count();
    return;
  }
  // Ten bits a byte at the camera's speed: each chunk reaches the host when
  // its last bit would have, counted from when the line was free of the one
  // before, so that the time taken to write adds no drift.
  const Clock::time_point now = Clock::now();
  if (lineFree_ < now)
    lineFree_ = now;
  // Writes up to 16 bytes at a time, so the host sees a long packet arrive gradually: 20 bytes go
  // as 16 and 4.
  for (size_t at = 0; at < bytes.size(); at += kPaceChunk) {
    const size_t n = std::min(kPaceChunk, bytes.size() - at);
    lineFree_ += ByteTime(n);
    std::this_thread::sleep_until(lineFree_);
    pty_.Write(bytes.data() + at, n);
  }
  lastActivity_ = Clock::now().time_since_epoch().count();
}

// Multiplies before dividing, in 64 bits, since the product soon outgrows 32. At 19200 baud 16
// bytes take 8333333 ns. The speed must not be zero.
std::chrono::nanoseconds Camera::ByteTime(size_t bytes) const {
  return std::chrono::nanoseconds(uint64_t{bytes} * 10 * 1000000000 / baud_);
}

void Camera::DoSwitchOff() {
  // Sent before the speed is reset, so the byte is still paced at the session's speed. Registers,
  // data and content survive for the next wake.
  Send({camlink::kSwitchedOff}, ItemKind::Byte);
  on_ = false;
  baud_ = camlink::kSpeedTable[0];
  busy_ = false;
  busyEnd_.reset();
  powerOffWhenIdle_ = false;
  AbandonTransfers();
}

void Camera::DoUnplug() {
  // Nothing is sent first: the host sees only the line end.
  pty_.Unplug();
  unplugged_ = true;
  busyEnd_.reset();
  AbandonTransfers();
}

// Data already received stays in its register; only the transfer ends. Further data packets then
// get NAK, and a late ACK or NAK from the host goes unanswered because awaiting_ is clear.
void Camera::AbandonTransfers() {
  awaiting_ = false;
  readReg_.reset();
  write_.reset();
}

}  // namespace camsim
