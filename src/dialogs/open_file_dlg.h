// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open dialog with a preview box under the file-name box: the selected GIF plays with its
// own frame delays, scaled down to fit; a BMP or a one-frame GIF shows still.

#include <QFileDialog>
#include <QStringList>
#include <vector>

#include "platform/ui/custom_wnd.h"

class CGifFrame;
class COpenFileDlg;
struct PreviewPictures;

enum : DWORD {
  OFN_HIDEREADONLY = 0x00000004,
  OFN_ENABLETEMPLATE = 0x00000040,
  OFN_ALLOWMULTISELECT = 0x00000200,
  OFN_FILEMUSTEXIST = 0x00001000,
  OFN_EXPLORER = 0x00080000,
};

constexpr int IDOK_DLG = 1;  // result of DoModal when the user chose files

// The part of the dialog below the system's controls (template 146): it draws the preview.
class COpenPreviewPane : public CCustomWnd {
  Q_OBJECT

 public:
  explicit COpenPreviewPane(COpenFileDlg* owner);

 protected:
  void OnPaint(HDC hdc) override;
  void OnTimer(UINT id) override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  COpenFileDlg* m_pOwner;
};

class COpenFileDlg : public QFileDialog {
  Q_OBJECT

 public:
  // The filter is "name|patterns|name|patterns||" with ";" between patterns.
  COpenFileDlg(BOOL bOpenFileDialog, const QString& defExt, const QString& fileName, DWORD flags,
               const QString& filter, QWidget* parent);
  ~COpenFileDlg() override;
  // Keeps the size and view mode for the next time.
  void done(int result) override;

  // IDOK (1) when files were chosen, else IDCANCEL (2).
  int DoModal();
  // The chosen paths in the dialog's order.
  QStringList GetPathNames() const;

  // 0: nothing there; 1: a file whose name matches exactly (letter case included); 2: a
  // folder or a drive.
  static int GetPathKind(const QString& path);
  // The path the file-name box names now (folder + typed name); empty when the box is empty.
  QString GetCurrentPath() const;

  void OnInitDone();
  void OnFileNameChange();
  void OnFolderChange();
  // Reads the file's pictures now, on this thread; FALSE when it cannot be previewed.
  BOOL LoadPreview(const QString& path);
  // Reads them in the background and shows the busy mark until they arrive; a newer request
  // makes the pictures of an older one go unseen.
  void StartPreview(const QString& path);
  BOOL IsReadingPreview() const { return m_bReadingPreview; }
  void PositionPreview();
  void DrawPreview(HDC hdc);
  void DrawFrame(HDC hdc);
  void DrawBusyMark(HDC hdc);
  void OnTimer(UINT id);
  COpenPreviewPane* GetPreviewPane() const { return m_pPane; }

  std::vector<CGifFrame*> m_arrFrames;
  BOOL m_bStill = TRUE;
  int m_nNextFrame = 0;
  RECT m_rcPreview{};
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  BOOL m_bClearBackground = FALSE;
  QString m_strLastPath;

 protected:
  // The file-name box moves after the pane has been resized; the box follows it then.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void DeleteFrames();
  void AdoptPictures(PreviewPictures& pictures);
  void OnPreviewRead(int request, PreviewPictures* pictures);
  void RestoreSizeAndViewMode();
  void SaveSizeAndViewMode() const;

  COpenPreviewPane* m_pPane;
  bool m_bShownOnce = false;
  int m_nPreviewRequest = 0;
  BOOL m_bReadingPreview = FALSE;
  RECT m_rcButton{};  // where template 146 puts the preview button, in pane pixels
};
