#pragma once
// The event loop and the screen of window tests: pumping events, and what
// the virtual X server shows, which the tests compare with what a user
// should see. Linked into each window test program with X11.

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace screentest {

// Handles waiting events for about `ms` milliseconds.
inline void Pump(int ms = 50) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

// Pumps until the condition holds or `ms` have passed; the condition's last answer.
inline bool PumpUntil(const std::function<bool()>& condition, int ms = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    Pump(10);
  }
  return true;
}

// RGB rows of what the X server shows of the window's client area, top-left
// `width` x `height`.
std::vector<uint8_t> Screenshot(wxWindow* window, int width, int height);

// Answers the modal dialogs a test's code shows, in order: when a dialog
// opens, the next answer runs on it from inside its modal loop. Press(id)
// clicks a button. Active while the object lives.
class ModalAnswers : public wxEventFilter {
 public:
  using Answer = std::function<void(wxDialog&)>;

  ModalAnswers() { wxEvtHandler::AddFilter(this); }
  ~ModalAnswers() override { wxEvtHandler::RemoveFilter(this); }
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

  void Add(Answer answer) { state_->answers.push_back(std::move(answer)); }
  void Press(int id) { Add([id](wxDialog& dialog) { Click(dialog, id); }); }

  // Clicks the button `id` of `window` as the user would.
  static void Click(wxWindow& window, int id) {
    wxWindow* button = window.FindWindow(id);
    if (!button)
      return;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }

  // Dialogs answered so far, and answers left.
  int Answered() const { return state_->answered; }
  size_t Left() const { return state_->answers.size(); }

  int FilterEvent(wxEvent& event) override {
    auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog);
    if (event.GetEventType() != wxEVT_INIT_DIALOG || !dialog)
      return Event_Skip;
    // A dialog is known to be modal only once its loop runs.
    wxTheApp->CallAfter([state = std::weak_ptr<State>(state_), shown = wxWeakRef<wxDialog>(dialog)] {
      const std::shared_ptr<State> live = state.lock();
      if (!live || !shown || !shown->IsModal() || live->answers.empty())
        return;
      ++live->answered;
      Answer answer = std::move(live->answers.front());
      live->answers.pop_front();
      answer(*shown);
    });
    return Event_Skip;
  }

 private:
  struct State {
    std::deque<Answer> answers;
    int answered = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace screentest
