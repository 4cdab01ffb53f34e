// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An up-down control: two arrow buttons that spin the integer shown in a buddy edit. The
// owner hears of every step before it happens (position and delta, as a delta-pos
// notification) and the control then writes the new position into the buddy when it lies
// within the range; at either end it stays put. The Up and Down keys in the buddy spin too.
// The arrows never take the focus, so the buddy keeps it while the user spins.

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

class CUpDownCtrl : public QWidget {
 public:
  explicit CUpDownCtrl(QWidget* parent);

  void SetRange(int nLower, int nUpper);
  int GetLower() const { return m_nLower; }
  int GetUpper() const { return m_nUpper; }
  void SetBuddy(QLineEdit* buddy);
  QLineEdit* GetBuddy() const { return m_pBuddy; }
  // The position: the buddy's number, or the last position when the buddy holds none.
  int GetPos() const;
  // Called with the position and the delta before every step.
  void SetDeltaPosHandler(std::function<void(int nPos, int nDelta)> handler) {
    m_onDeltaPos = std::move(handler);
  }
  // One step as a click on an arrow makes it: +1 up, -1 down.
  void Spin(int nDelta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* m_pUp;
  QToolButton* m_pDown;
  QLineEdit* m_pBuddy = nullptr;
  int m_nLower = 0;
  int m_nUpper = 100;
  mutable int m_nPos = 0;
  std::function<void(int, int)> m_onDeltaPos;
};
