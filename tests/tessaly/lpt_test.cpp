// The port layer: detection over LPT1-3, selection, access rules, and the
// ppdev backend against a stand-in kernel.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>

#include <cerrno>
#include <cstring>

#include "tessaly_fixture.h"
#include "ts_ioperm.h"
#include "ts_ppdev.h"
#include "vsim_midrange.h"

namespace {

// Straight and Inverted are the two loop-back plugs, built with false and true; a test makes one
// of them answer on a port by putting it in that slot's Device.
class PortLayerTest : public TTessalyTest {
protected:
  TLoopbackPlug Straight{false}, Inverted{true};
};

// One row of the detection table. Expected is the 1-based LPT number that DetectProgrammerPort
// must return, or 0 when no port is taken.
struct TDetectCase {
  const char* Name;
  int Plug[3];  // 0 nothing, 1 loop-back, 2 inverted loop-back, 3 programmer
  int Claim[3];  // 0 claimable, 1 no device file, 2 permission denied
  int Expected;
  const char* Message;  // the box, or null
};

// "LPT2 not claimable, programmer on LPT3" puts a loop-back on LPT2 but refuses its claim, so
// detection must skip it and return 3. "no port at all" has plugs everywhere, but no slot exists,
// so the plugs never count. "claimable, nothing there" has only LPT1 existing, and one claimable
// port is enough to get "not found" rather than "Unable to access".
const TDetectCase DetectCases[] = {
    {"found on LPT1", {1, 0, 0}, {0, 0, 0}, 1, nullptr},
    {"inverted on LPT1", {2, 0, 0}, {0, 0, 0}, 1, nullptr},
    {"found on LPT2", {0, 1, 0}, {0, 0, 0}, 2, nullptr},
    {"programmer on LPT3", {0, 0, 3}, {0, 0, 0}, 3, nullptr},
    {"LPT2 not claimable, programmer on LPT3", {0, 1, 3}, {0, 2, 0}, 3, nullptr},
    {"claimable, nothing there", {0, 0, 0}, {0, 1, 1}, 0, "VORRA Programmer not found.\n"},
    {"no port at all", {1, 1, 1}, {1, 1, 1}, 0, "Unable to access any LPT ports.\n"},
    {"no permission", {1, 1, 1}, {2, 2, 2}, 0, "Unable to access any LPT ports.\n"},
};

// Each row calls SetUp and TearDown itself, so every row starts from the fixture's set-up state
// instead of what the previous row left behind.
TEST_F(PortLayerTest, DetectionTable) {
  for (const TDetectCase& c : DetectCases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    TMidrangeSpec spec;
    spec.Name = "idle chip";
    // An idle chip sits in the programmer's socket. Its Violations must stay empty, so probing a
    // port that holds the programmer must not drive the chip in a way the simulator flags.
    TMidrangeSim chip(spec);
    Programmer.Socket = &chip;
    UiRec.Boxes.clear();
    for (int i = 0; i < 3; ++i) {
      TSimPort::TSlot& s = Port.Slots[i];
      // Resetting to a default slot clears any Control, Ecr or Refusal left over, so only this
      // row's Device, Exists and Refusal apply.
      s = TSimPort::TSlot{};
      // Plug values 1, 2 and 3 map to the straight plug, the inverted plug and the programmer; 0
      // or any other value leaves the slot empty.
      s.Device = c.Plug[i] == 1 ? static_cast<TLptDevice*>(&Straight)
                 : c.Plug[i] == 2 ? static_cast<TLptDevice*>(&Inverted)
                 : c.Plug[i] == 3 ? static_cast<TLptDevice*>(&Programmer)
                                  : nullptr;
      // Claim 1 removes the device file. Claim 2 keeps the file but makes its claim fail with the
      // permission text.
      s.Exists = c.Claim[i] != 1;
      if (c.Claim[i] == 2)
        s.Refusal = "Permission denied on /dev/parport" + std::to_string(i) +
                    ": add your user to the group lp (sudo usermod -aG lp $USER) and log in again.";
    }
    // A row with Expected 3 must leave LptIndex at 2 (zero-based) and PortSelected true. A row
    // with Expected 0 leaves LptIndex 0 and nothing selected; either way no port stays claimed.
    EXPECT_EQ(DetectProgrammerPort(), c.Expected);
    EXPECT_EQ(Port.Claimed, -1) << "the port is released after detection";
    EXPECT_FALSE(PortLayer.Detecting);
    EXPECT_EQ(PortLayer.PortSelected, c.Expected != 0);
    EXPECT_EQ(PortLayer.LptIndex, c.Expected ? c.Expected - 1 : 0);
    if (c.Message) {
      ASSERT_EQ(UiRec.Boxes.size(), 1u);
      // rfind with position 0 only matches at the start, so the box must begin with the message;
      // the per-port reasons may follow, but the text must end in a newline.
      EXPECT_EQ(UiRec.Boxes[0].Text.rfind(c.Message, 0), 0u) << UiRec.Boxes[0].Text;
      EXPECT_EQ(UiRec.Boxes[0].Caption, "Tessaly Error");
      EXPECT_EQ(UiRec.Boxes[0].Icon, TBoxIcon::Warning);
      EXPECT_EQ(UiRec.Boxes[0].Text.back(), '\n');
    } else {
      EXPECT_TRUE(UiRec.Boxes.empty()) << UiRec.Texts();
    }
    EXPECT_TRUE(chip.Violations.empty());
    TearDown();
  }
}

// Something on the port whose status line 6 follows the data line for its
// first few changes and then stays where it is: a printer whose ACK
// flickered, a line that answered once. Only a line that follows the data
// line back and forth is the programmer's.
class TLineThatFollowsAFewTimes final : public TLptDevice {
public:
  // follows is how many changes of data bit 0 the status line copies before it stops moving.
  TLineThatFollowsAFewTimes(int follows, bool inverted) : Follows(follows), Inverted(inverted) {}
  void DataWritten(int64_t, uint8_t data) override {
    const bool bit = (data & 1) != 0;
    // The left operand runs first, so Changes counts only real changes of the bit. Example with
    // follows 2 and data 0x0A, 0x0B, 0x0A, 0x0B: bit 0 starts at 0, so 0x0A is no change. 0x0B is
    // change 1 (Level 1), 0x0A is change 2 (Level 0), and the last 0x0B is skipped, leaving the
    // status at 0 while the data is 1.
    if (bit != LastData && Changes++ < Follows) Level = bit != Inverted;
    LastData = bit;
  }
  uint8_t Status(int64_t, uint8_t) const override {
    // Bit 6 (0x40) reports Level; every other status bit comes from FloatingStatus.
    return static_cast<uint8_t>((FloatingStatus & ~0x40) | (Level ? 0x40 : 0));
  }

private:
  int Follows;
  bool Inverted;
  bool LastData = false;  // the data register starts at 0
  // Inverted is declared before Level, so it is already initialised when Level copies it; with
  // inverted set, the line starts high while the data bit is 0.
  bool Level = Inverted;
  int Changes = 0;
};

// Only follows of 3 or 4 copy all three changes the probe makes, so any smaller count must be
// rejected.
TEST_F(PortLayerTest, OnlyALineThatFollowsTheDataBackAndForthIsTheProgrammer) {
  for (bool inverted : {false, true}) {
    for (int follows = 0; follows <= 4; ++follows) {
      SCOPED_TRACE(std::to_string(follows) + " changes followed" + (inverted ? ", inverted" : ""));
      SetUp();
      // The probe changes the data line three times: 0x0A, 0x0B, 0x0A, 0x0B.
      const bool programmer = follows >= 3;
      TLineThatFollowsAFewTimes line(follows, inverted);
      Port.Slots[0].Device = &line;
      // With LPT2 and LPT3 missing, the only outcomes are port 1 or the "not found" box, never the
      // "Unable to access" one.
      Port.Slots[1].Exists = Port.Slots[2].Exists = false;
      EXPECT_EQ(DetectProgrammerPort(), programmer ? 1 : 0);
      EXPECT_EQ(PortLayer.PortSelected, programmer);
      EXPECT_EQ(UiRec.Texts(), programmer ? "" : "[Tessaly Error] VORRA Programmer not found.\n\n");
      TearDown();
    }
  }
  // A printer on LPT1 whose ACK flickered once does not hide the
  // programmer on LPT2.
  SetUp();
  // The printer follows one change on LPT1 and the straight plug sits on LPT2, so detection must
  // keep going past a port that answered only once.
  TLineThatFollowsAFewTimes printer(1, false);
  Port.Slots[0].Device = &printer;
  Port.Slots[1].Device = &Straight;
  EXPECT_EQ(DetectProgrammerPort(), 2);
  EXPECT_TRUE(UiRec.Boxes.empty()) << UiRec.Texts();
}

// With all three device files missing, the single box gives a reason for each port, pairing LPTn
// with /dev/parport(n-1), and names the modules to load.
TEST_F(PortLayerTest, UnreachablePortsSayWhyAndHowToFixIt) {
  for (int i = 0; i < 3; ++i) Port.Slots[i].Exists = false;
  EXPECT_EQ(DetectProgrammerPort(), 0);
  ASSERT_EQ(UiRec.Boxes.size(), 1u);
  const std::string& t = UiRec.Boxes[0].Text;
  EXPECT_NE(t.find("LPT1: There is no /dev/parport0"), std::string::npos) << t;
  EXPECT_NE(t.find("LPT3: There is no /dev/parport2"), std::string::npos) << t;
  EXPECT_NE(t.find("parport_pc and ppdev"), std::string::npos) << t;
}

// Root on a machine without /dev/parport*: the layer tries raw port access,
// which fails in a container or under a kernel locked down. The box then
// says what to do, in the words the port device's own failures use.
int RawAccessErrno = 0;
// Has the shape of ioperm(from, num, turn_on): turning access off succeeds, and turning it on
// fails with RawAccessErrno in errno.
int FailingIoperm(unsigned long, unsigned long, int on) {
  if (!on) return 0;
  errno = RawAccessErrno;
  return -1;
}

// raw is local to each iteration, so the backend is switched back to Port before raw goes out of
// scope.
TEST_F(PortLayerTest, RawAccessThatFailsSaysHowToFixIt) {
  const std::pair<int, const char*> cases[] = {{ENOSYS, "Function not implemented"},
                                               {EPERM, "Operation not permitted"}};
  for (const auto& [err, reason] : cases) {
    SCOPED_TRACE(reason);
    UiRec.Boxes.clear();
    RawAccessErrno = err;
    TIopermBackend raw(FailingIoperm);
    SetPortBackend(&raw);
    EXPECT_EQ(DetectProgrammerPort(), 0);
    ASSERT_EQ(UiRec.Boxes.size(), 1u);
    const std::string& t = UiRec.Boxes[0].Text;
    EXPECT_EQ(t.rfind("Unable to access any LPT ports.\n", 0), 0u) << t;
    // The usual PC base addresses for LPT1-3, each paired with the device file of the same port.
    const std::pair<const char*, const char*> ports[] = {
        {"LPT1: Raw access to the port at 0x378 failed: ", "/dev/parport0"},
        {"LPT2: Raw access to the port at 0x278 failed: ", "/dev/parport1"},
        {"LPT3: Raw access to the port at 0x3BC failed: ", "/dev/parport2"}};
    for (const auto& [line, device] : ports) {
      const size_t at = t.find(std::string(line) + reason + ". There is no " + device + " either: ");
      ASSERT_NE(at, std::string::npos) << t;
      // The search is limited to that port's line, so both hints must sit on the same line as its
      // reason. On the last line, find gives npos and substr takes the rest of the text.
      const std::string rest = t.substr(at, t.find('\n', at) - at);
      EXPECT_NE(rest.find("load the kernel modules parport_pc and ppdev (sudo modprobe parport_pc ppdev)"),
                std::string::npos) << rest;
      EXPECT_NE(rest.find("add your user to the group lp (sudo usermod -aG lp $USER) and log in again."),
                std::string::npos) << rest;
    }
    SetPortBackend(&Port);
  }
}

// Nothing answers on LPT1, so its Control and ECR must come back exactly as they were. LPT2
// answered and is left as selection leaves it: control 0x0B, ECR 0x14.
TEST_F(PortLayerTest, ProbeRestoresControlAndEcrWhenNothingAnswers) {
  Port.Slots[0].Control = 0x2B;
  Port.Slots[0].Ecr = 0x35;
  Port.Slots[1].Device = &Straight;
  Port.Slots[1].Control = 0x2B;
  EXPECT_EQ(DetectProgrammerPort(), 2);
  EXPECT_EQ(Port.Slots[0].Control, 0x2B);
  EXPECT_EQ(Port.Slots[0].Ecr, 0x35);
  EXPECT_EQ(Port.Slots[1].Control, 0x0B);
  EXPECT_EQ(Port.Slots[1].Ecr, 0x14);
  // The probe sequence on the port that answered: 0x0A, 10 ms, 0x0B, 0x0A, 0x0B, 0x1F.
  std::vector<uint8_t> data;
  int64_t t0A = -1, t0B = -1;
  // Only data-register writes to port index 1 (LPT2) are kept, with the time of the first 0x0A and
  // the first 0x0B.
  for (const TPortWrite& w : Port.Log)
    if (w.Port == 1 && w.Offset == RegData) {
      data.push_back(w.Value);
      if (w.Value == 0x0A && t0A < 0) t0A = w.TimeNs;
      if (w.Value == 0x0B && t0B < 0) t0B = w.TimeNs;
    }
  EXPECT_EQ(data, (std::vector<uint8_t>{0x0A, 0x0B, 0x0A, 0x0B, 0x1F}));
  // The first change must come at least 10 ms (10,000,000 ns) after 0x0A is written.
  EXPECT_GE(t0B - t0A, 10'000'000);
}

// The argument is 1-based. A prior control of 0xEB must not survive: selecting resets the lines to
// data 0x1F, ECR 0x14 and control 0x0B, then releases the claim.
TEST_F(PortLayerTest, SelectionResetsTheLinesOrFails) {
  Port.Slots[1].Control = 0xEB;
  EXPECT_TRUE(SelectProgrammerPort(2));
  EXPECT_EQ(Port.Claimed, -1);
  EXPECT_EQ(Port.Slots[1].Data, 0x1F);
  EXPECT_EQ(Port.Slots[1].Ecr, 0x14);
  EXPECT_EQ(Port.Slots[1].Control, 0x0B);
  EXPECT_TRUE(PortLayer.PortSelected);
  EXPECT_EQ(PortLayer.LptIndex, 1);

  // A refused claim clears the selection, sets LptIndex to 0 and keeps the refusal text. Ports 0
  // and 4 are out of the range 1-3 and fail the same way.
  Port.Slots[2].Refusal = "/dev/parport2 is busy.";
  EXPECT_FALSE(SelectProgrammerPort(3));
  EXPECT_FALSE(PortLayer.PortSelected);
  EXPECT_EQ(PortLayer.LptIndex, 0);
  EXPECT_EQ(PortLayer.LastClaimFailure, "/dev/parport2 is busy.");
  EXPECT_FALSE(SelectProgrammerPort(0));
  EXPECT_FALSE(SelectProgrammerPort(4));
  EXPECT_TRUE(UiRec.Boxes.empty()) << "the caller reports a failed selection";
}

// Until lpt_Lock claims the selected port, reads give 0 and writes fail. AccessesWhileUnclaimed
// staying 0 shows these refusals happen before the backend is touched.
TEST_F(PortLayerTest, NoAccessWithoutAClaimedPort) {
  EXPECT_EQ(lpt_ReadPort(RegStatus), 0);
  EXPECT_FALSE(lpt_WritePort(RegData, 0x12));
  EXPECT_FALSE(lpt_Lock()) << "no port selected and no detection running";
  ASSERT_TRUE(SelectProgrammerPort(1));
  EXPECT_FALSE(lpt_WritePort(RegData, 0x12)) << "selected but not claimed";
  EXPECT_EQ(Port.AccessesWhileUnclaimed, 0);
  ASSERT_TRUE(lpt_Lock());
  EXPECT_TRUE(lpt_WritePort(RegData, 0x12));
  EXPECT_EQ(Port.Slots[0].Data, 0x12);
  EXPECT_TRUE(lpt_Unlock());
  EXPECT_EQ(Port.Claimed, -1);
  CloseDriver();
  EXPECT_FALSE(PortLayer.DriverOpen);
}

// A stand-in kernel for the ppdev backend.
struct TFakeKernel {
  // Value is the byte or direction the backend passed in, or -1 for requests that only read.
  struct TCall {
    unsigned long Request;
    int Value;
  };
  std::vector<TCall> Calls;
  std::string OpenedPath;
  int OpenFlags = -1;
  int OpenErrno = 0;
  // No ppdev request number is 0, so the default 0 never makes a call fail.
  unsigned long FailRequest = 0;
  int FailErrno = 0;
  // What PPRSTATUS and PPRCONTROL hand back.
  unsigned char Status = 0x5F, Control = 0x04;
  bool Closed = false;
};
// A global, because TPpdevSys holds plain function pointers that cannot capture; PpdevTest::SetUp
// resets it for each test.
TFakeKernel Kernel;

int FakeOpen(const char* path, int flags) {
  Kernel.OpenedPath = path;
  Kernel.OpenFlags = flags;
  if (Kernel.OpenErrno) {
    errno = Kernel.OpenErrno;
    return -1;
  }
  // Descriptor 7 is what FakeIoctl and FakeClose expect to get back.
  return 7;
}

int FakeIoctl(int fd, unsigned long request, void* arg) {
  EXPECT_EQ(fd, 7);
  int value = -1;
  if (request == PPWDATA || request == PPWCONTROL) value = *static_cast<unsigned char*>(arg);
  if (request == PPDATADIR) value = *static_cast<int*>(arg);
  if (request == PPRSTATUS) *static_cast<unsigned char*>(arg) = Kernel.Status;
  if (request == PPRCONTROL) *static_cast<unsigned char*>(arg) = Kernel.Control;
  if (request == PPRDATA) *static_cast<unsigned char*>(arg) = 0x99;
  // The call is recorded before the failure check, so a failing request still shows in Calls.
  Kernel.Calls.push_back({request, value});
  if (request == Kernel.FailRequest) {
    errno = Kernel.FailErrno;
    return -1;
  }
  return 0;
}

int FakeClose(int fd) {
  EXPECT_EQ(fd, 7);
  Kernel.Closed = true;
  return 0;
}

const TPpdevSys FakeSys{FakeOpen, FakeIoctl, FakeClose};

class PpdevTest : public ::testing::Test {
protected:
  void SetUp() override { Kernel = TFakeKernel{}; }
  std::vector<unsigned long> Requests() const {
    std::vector<unsigned long> r;
    for (auto& c : Kernel.Calls) r.push_back(c.Request);
    return r;
  }
};

// A claim opens /dev/parportN read-write and sends PPEXCL, PPCLAIM, then PPRCONTROL.
TEST_F(PpdevTest, RegistersMapOntoPpdevCalls) {
  TPpdevBackend b(FakeSys);
  std::string why;
  ASSERT_TRUE(b.Claim(1, why));
  EXPECT_EQ(Kernel.OpenedPath, "/dev/parport1");
  EXPECT_EQ(Kernel.OpenFlags & O_ACCMODE, O_RDWR);
  EXPECT_EQ(Requests(), (std::vector<unsigned long>{PPEXCL, PPCLAIM, PPRCONTROL}));
  Kernel.Calls.clear();

  EXPECT_TRUE(b.Write(RegData, 0x5A));
  EXPECT_EQ(b.Read(RegStatus), 0x5F);
  EXPECT_EQ(b.Read(RegData), 0x99);
  // Bit 5 (0x20) never reaches PPWCONTROL: 0x2B goes out as 0x0B followed by PPDATADIR 1. 0x2A
  // goes out as 0x0A with no direction call, since the direction is unchanged. 0x0B sends
  // PPWCONTROL, then PPDATADIR 0.
  EXPECT_TRUE(b.Write(RegControl, 0x2B));  // bit 5: data lines turned around
  EXPECT_TRUE(b.Write(RegControl, 0x2A));  // still reversed: no direction call
  EXPECT_TRUE(b.Write(RegControl, 0x0B));
  EXPECT_EQ(b.Read(RegControl), 0x04);
  ASSERT_EQ(Kernel.Calls.size(), 9u);
  EXPECT_EQ(Kernel.Calls[0].Request, PPWDATA);
  EXPECT_EQ(Kernel.Calls[0].Value, 0x5A);
  EXPECT_EQ(Kernel.Calls[1].Request, PPRSTATUS);
  EXPECT_EQ(Kernel.Calls[2].Request, PPRDATA);
  EXPECT_EQ(Kernel.Calls[3].Request, PPWCONTROL);
  EXPECT_EQ(Kernel.Calls[3].Value, 0x0B);
  EXPECT_EQ(Kernel.Calls[4].Request, PPDATADIR);
  EXPECT_EQ(Kernel.Calls[4].Value, 1);
  EXPECT_EQ(Kernel.Calls[5].Request, PPWCONTROL);
  EXPECT_EQ(Kernel.Calls[5].Value, 0x0A);
  EXPECT_EQ(Kernel.Calls[6].Request, PPWCONTROL);
  EXPECT_EQ(Kernel.Calls[7].Request, PPDATADIR);
  EXPECT_EQ(Kernel.Calls[7].Value, 0);
  EXPECT_EQ(Kernel.Calls[8].Request, PPRCONTROL);
  Kernel.Calls.clear();

  // ppdev cannot reach the ECR: a shadow keeps what was written, no call.
  EXPECT_TRUE(b.Write(RegEcr, 0x14));
  // The ECR read returns the shadowed 0x14. A write to the status register is refused, and neither
  // makes an ioctl.
  EXPECT_EQ(b.Read(RegEcr), 0x14);
  EXPECT_FALSE(b.Write(RegStatus, 0x00));
  EXPECT_TRUE(Kernel.Calls.empty());

  // Release sends PPRELEASE and closes the device; after that, reads give 0 and writes fail as
  // they did before the claim.
  b.Release();
  EXPECT_EQ(Requests(), (std::vector<unsigned long>{PPRELEASE}));
  EXPECT_TRUE(Kernel.Closed);
  EXPECT_EQ(b.Read(RegStatus), 0);
  EXPECT_FALSE(b.Write(RegData, 1));
}

struct TPpdevFailure {
  int OpenErrno;
  unsigned long FailRequest;
  int FailErrno;
  const char* Says;
};

// Failures from open and from each claim ioctl must name /dev/parport0 and say how to fix them.
// The device is closed only when open itself succeeded, and a failed claim leaves reads at 0.
TEST_F(PpdevTest, ClaimFailuresSayHowToFixThem) {
  const TPpdevFailure cases[] = {
      {ENOENT, 0, 0, "load the kernel modules parport_pc and ppdev"},
      {EACCES, 0, 0, "add your user to the group lp"},
      {EBUSY, 0, 0, "is busy"},
      {0, PPCLAIM, EBUSY, "is busy"},
      {0, PPEXCL, EBUSY, "is busy"},
      {0, PPCLAIM, EIO, "PPCLAIM failed"},
  };
  for (const TPpdevFailure& c : cases) {
    SetUp();
    Kernel.OpenErrno = c.OpenErrno;
    Kernel.FailRequest = c.FailRequest;
    Kernel.FailErrno = c.FailErrno;
    TPpdevBackend b(FakeSys);
    std::string why;
    EXPECT_FALSE(b.Claim(0, why));
    EXPECT_NE(why.find(c.Says), std::string::npos) << why;
    EXPECT_NE(why.find("/dev/parport0"), std::string::npos) << why;
    EXPECT_EQ(Kernel.Closed, c.OpenErrno == 0) << "an opened device is closed again";
    EXPECT_EQ(b.Read(RegStatus), 0);
  }
}

// The fault text names the device, the failed request, the errno text and what to do. A later
// failure does not replace it, and a new Claim clears it.
TEST_F(PpdevTest, AFailingAccessIsKeptAsThePortsFault) {
  TPpdevBackend b(FakeSys);
  std::string why;
  ASSERT_TRUE(b.Claim(2, why));
  EXPECT_TRUE(b.Fault().empty());
  // The adapter goes away: every ioctl on the open device fails with ENODEV.
  Kernel.FailRequest = PPRSTATUS;
  Kernel.FailErrno = ENODEV;
  EXPECT_EQ(b.Read(RegStatus), 0);
  const std::string fault = b.Fault();
  const std::string says[] = {"/dev/parport2", "PPRSTATUS", std::strerror(ENODEV), "plug it back in"};
  for (const std::string& s : says) EXPECT_NE(fault.find(s), std::string::npos) << s << " in " << fault;
  Kernel.FailRequest = PPWDATA;
  Kernel.FailErrno = EIO;
  EXPECT_FALSE(b.Write(RegData, 0x1F));
  EXPECT_EQ(b.Fault(), fault) << "the first failure is the one to report";
  Kernel.FailRequest = 0;
  ASSERT_TRUE(b.Claim(2, why));
  EXPECT_TRUE(b.Fault().empty()) << "a new claim starts clean";
}

}  // namespace
