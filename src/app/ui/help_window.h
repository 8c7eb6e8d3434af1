// The built-in help window: the help pages of an edition, shipped inside the program.
#pragma once

#include <QMainWindow>
#include <QString>

class QTextBrowser;

namespace mimkelv {

class HelpWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Shows the contents page of a help file's pages ("mimkelv.hlp" gives the "mimkelv" pages).
  void OpenHelpFile(const QString& help_file);
  QTextBrowser* Browser() const { return browser_; }

  // The contents page of a help file, falling back to this edition's pages.
  static QString ContentsPage(const QString& help_file);

 private:
  QTextBrowser* browser_;
  // The help's own name, from its contents page ("MIM Kelvora 2003 Help"): every page's caption
  // starts with it.
  QString book_title_;
};

}  // namespace mimkelv
