/*
 * Fills a dialog with one HTML page about the two command-line tools and a button that closes it.
 * The constructor does all the work: it asks for each tool's presence, puts the answers into the
 * page, and stacks the page over the button. Nothing refreshes the page afterwards, so a tool
 * added while the window exists shows up only in a newly built one.
 */
#include "app/ui/other_programs_window.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/app_texts.h"

namespace mimkelv {
namespace {

// Looks in the directory of the running executable and not in the search path, so a tool installed
// elsewhere counts as not found. A file that is there without execute permission gives the same
// answer.
QString Presence(const QString& program) {
  const QFileInfo beside(QCoreApplication::applicationDirPath() + "/" + program);
  return beside.isExecutable() ? QStringLiteral("installed beside this program")
                               : QStringLiteral("not found beside this program");
}

}  // namespace

OtherProgramsWindow::OtherProgramsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("OtherProgramsInfo");
  setWindowTitle(texts::kOtherProgramsCaption);
  resize(460, 360);
  auto* page = new QTextBrowser(this);
  page->setObjectName("OtherProgramsText");
  // The page comes from a string, so a click on a link must not make the browser load something in
  // its place.
  page->setOpenLinks(false);
  page->setHtml(
      QStringLiteral(
          "<h3>Companion programs</h3>"
          "<p>Two small programs come with MIM Kelvora 2003. They use the same decoders and "
          "archive code as the program itself, without windows.</p>"
          "<h4>mimkelv-cli (%1)</h4>"
          "<p>Decodes, encodes and joins mail and news files, lists, adds, extracts and "
          "deletes ZIP items, lists the pages of HTX books, makes picture books and packs, "
          "lists and unpacks "
          "PICS files, from a terminal or a "
          "script:</p>"
          "<pre>mimkelv-cli decode [-d DIR] [--by-message] [--keep-partial] FILE...\n"
          "mimkelv-cli encode --uue|--mime|--binhex|--xxe|--yenc [-o OUT] FILE\n"
          "mimkelv-cli merge [--yenc] -o OUT PART...\n"
          "mimkelv-cli zip list|add|extract|delete ...\n"
          "mimkelv-cli htx pages [--password-stdin] BOOK\n"
          "mimkelv-cli htx album [--password-stdin] [--titles FILE] -o OUT PICTURE...\n"
          "mimkelv-cli pics pack|list|unpack ...</pre>"
          "<p>It never overwrites a file: a free name is taken. A password is read from "
          "standard input, never from the command line.</p>"
          "<h4>qpkelv (%2)</h4>"
          "<p>Decodes a quoted-printable file. The decode trouble assistant starts it on a "
          "file that the decoders could not read.</p>")
          .arg(Presence("mimkelv-cli"), Presence("qpkelv")));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // The Ok button emits accepted, which does nothing by itself until it is connected. Closing
  // hides the dialog; it is not deleted here, because the constructor sets no delete-on-close
  // attribute.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(page);
  layout->addWidget(buttons);
}

}  // namespace mimkelv
