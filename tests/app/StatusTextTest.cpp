#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

#include "AppTesting.h"

using namespace apptest;

namespace {

// The toolkit's warnings and criticals while the object lives. GTK logs
// them structured, past the handlers of g_log_set_handler; the writer can
// be set once a process, so it stays and forwards when nothing records.
class ToolkitWarnings {
 public:
  ToolkitWarnings() {
    static const bool installed = [] {
      g_log_set_writer_func(&Write, nullptr, nullptr);
      return true;
    }();
    (void)installed;
    Current() = this;
  }
  ~ToolkitWarnings() { Current() = nullptr; }
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  static ToolkitWarnings*& Current() {
    static ToolkitWarnings* current = nullptr;
    return current;
  }
  static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (Current() && (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))) {
      std::string message;
      for (gsize i = 0; i < count; ++i)
        if (std::string(fields[i].key) == "MESSAGE" && fields[i].length < 0)
          message = static_cast<const char*>(fields[i].value);
      Current()->messages_.push_back(message);
    }
    return g_log_writer_default(level, fields, count, data);
  }
  std::vector<std::string> messages_;
};

// A page is added and its document at once sets a status text, as a sheet
// does when it reads its folder: the text must not draw the window before
// the new page has its place.
TEST(StatusText, AStateTextSetWhileAPageIsNewDrawsNothingBeforeTheLayout) {
  SDXAppFrameWindow* frame = App().MainFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
  Pump(200);

  ToolkitWarnings warnings;
  wxDocument* doc = App().NewDocument(kImageDocumentKind);
  ASSERT_NE(doc, nullptr);
  App().SetStatusText(1, "12 pictures");
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "12 pictures");
  Pump(300);
  EXPECT_TRUE(warnings.Messages().empty()) << warnings.Messages().front();
  // Drawn with the next paint all the same.
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "12 pictures");

  ASSERT_TRUE(static_cast<SDXDocFrameWindow*>(ViewOf(doc)->GetFrame())->ClosePage());
  Pump(100);
}

}  // namespace
