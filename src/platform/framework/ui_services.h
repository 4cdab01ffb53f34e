// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What toolkit-free code asks of the user interface: message boxes by string id, the wait
// cursor and one-shot timers. The window layer installs an implementation with real windows;
// without one, a console stand-in answers every question with its safe choice.

#include <string>
#include <vector>

#include "platform/framework/framework_types.h"
#include "platform/thread/long_work.h"

// Message box types and the buttons they return.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Receives the ticks of the timers it set.
class CTimerTarget {
 public:
  virtual void OnTimer(UINT_PTR nIDEvent) = 0;

 protected:
  ~CTimerTarget() = default;
};

class CUiServices {
 public:
  virtual ~CUiServices() = default;

  // Shows text in a box of the given type (MB_OK, MB_YESNO, ...) and returns the button
  // pressed. nIDPrompt is the string id the text came from, 0 for a literal text.
  virtual int MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) = 0;

  // A Yes/No question that also offers one choice among `choices` under `label` (texts in the
  // interface's language). *pChoice is the choice shown first and, after Yes, the one taken.
  // Without a window to show the choice in, this is the plain question and *pChoice stays.
  virtual int AskWithChoice(const std::string& text, UINT nIDPrompt, const std::string& label,
                            const std::vector<std::string>& choices, int* pChoice) {
    (void)label, (void)choices, (void)pChoice;
    return MessageBox(text, MB_YESNO | MB_ICONQUESTION, nIDPrompt);
  }

  // Nested: the cursor comes back when every begin has had its end.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // Calls target->OnTimer(nIDEvent) once, nElapse milliseconds from now (a 0 interval runs at
  // the toolkit's minimum). Setting an id the target already has pending replaces that timer.
  // FALSE when no timer could be set.
  virtual BOOL SetTimer(CTimerTarget* target, UINT_PTR nIDEvent, UINT nElapse) = 0;
  // Cancels a pending timer; an id that is not pending is ignored.
  virtual void KillTimer(CTimerTarget* target, UINT_PTR nIDEvent) = 0;

  // Runs long work (see long_work.h) while the windows keep repainting, showing `label` (in the
  // interface's language) over a progress bar with 取消 when it takes a while. Without windows
  // the work runs here and cannot be cancelled.
  virtual LongWorkOutcome RunLongWork(const std::string& label, const LongWork& work) {
    (void)label;
    return RunLongWorkHere(work);
  }
};

// The services now in use; never null.
CUiServices& GetUiServices();
// Installs services (null restores the console stand-in) and returns the previous ones. The
// caller keeps ownership and must restore the previous services before destroying its own.
CUiServices* SetUiServices(CUiServices* services);

// Shows the string resource nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK);
int AfxMessageBox(const std::string& text, UINT nType = MB_OK, UINT nIDHelp = 0);

// Shows the wait cursor for as long as the object lives.
class CWaitCursor {
 public:
  CWaitCursor() : m_services(GetUiServices()) { m_services.BeginWaitCursor(); }
  ~CWaitCursor() { m_services.EndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  CUiServices& m_services;  // the end goes where the begin went
};

// The stand-in used without a window layer: messages go to standard error, every question
// gets its cautious answer (No, Cancel), nothing waits, and no timer can be set.
class CConsoleUiServices : public CUiServices {
 public:
  int MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) override;
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  BOOL SetTimer(CTimerTarget*, UINT_PTR, UINT) override { return FALSE; }
  void KillTimer(CTimerTarget*, UINT_PTR) override {}
};
