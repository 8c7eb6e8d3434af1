/*
 * Carries out FormView calls, which name a control by a string, on the Qt objects below root_.
 * Each call searches the object tree afresh, so controls may be added or removed between calls.
 * The object found is then tested by type, with menus first replaced by their action where
 * caption, visibility or enabling is concerned. Positions and widths cross this boundary in twips
 * and are pixels on the Qt side.
 */
#include "widgets/qt_form_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>

#include "widgets/twips.h"

namespace mimkelv {
namespace {

// The length is passed because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Walks the tree depth first, a parent before its children. It goes through QObject children, not
// just widgets, so that QActions are found as well.
void Collect(const QObject* parent, const QString& name, QList<QObject*>& found) {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Skips another window together with all it contains. A QMenu is technically a window too, so
    // it needs the exception.
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
    if (child->objectName() == name) found.append(child);
    Collect(child, name, found);
  }
}

// A menu's visibility and caption belong to the action that shows it in its parent menu.
QObject* ActionOf(QObject* o) {
  if (auto* menu = qobject_cast<QMenu*>(o)) return menu->menuAction();
  return o;
}

}  // namespace

QList<QObject*> QtFormView::Controls(const QWidget* window, const QString& name) {
  QList<QObject*> found;
  Collect(window, name, found);
  return found;
}

// The root is tested first, so its name wins over a child of the same name. Among children the
// first in depth-first order is taken. Callers must cope with null, which is what release builds
// get for an unknown name.
QObject* QtFormView::Find(std::string_view name) const {
  const QString n = Q(name);
  if (root_->objectName() == n) return root_;
  if (const QList<QObject*> found = Controls(root_, n); !found.isEmpty()) return found.front();
  // Logic asked for a control this window does not have: a fault to be seen, not skipped.
  qCritical().noquote() << "window" << root_->objectName() << "has no control named" << n;
  Q_ASSERT_X(false, "QtFormView", "unknown control name");
  return nullptr;
}

// Also null when the name belongs to something that is not a widget, such as a QAction.
QWidget* QtFormView::FindWidget(std::string_view name) const {
  return qobject_cast<QWidget*>(Find(name));
}

std::string QtFormView::Text(std::string_view name) const {
  QObject* o = ActionOf(Find(name));
  if (!o) return {};
  if (o == root_) return root_->windowTitle().toStdString();
  if (auto* w = qobject_cast<QLabel*>(o)) return w->text().toStdString();
  if (auto* w = qobject_cast<QAbstractButton*>(o)) return w->text().toStdString();
  if (auto* w = qobject_cast<QLineEdit*>(o)) return w->text().toStdString();
  if (auto* w = qobject_cast<QGroupBox*>(o)) return w->title().toStdString();
  if (auto* a = qobject_cast<QAction*>(o)) return a->text().toStdString();
  // For other types the "text" property is read; an object without one gives an empty string.
  return o->property("text").toString().toStdString();
}

void QtFormView::SetText(std::string_view name, const std::string& text) {
  QObject* o = ActionOf(Find(name));
  if (!o) return;
  const QString t = QString::fromStdString(text);
  if (o == root_) {
    root_->setWindowTitle(t);
  } else if (auto* w = qobject_cast<QLabel*>(o)) {
    w->setText(t);
  } else if (auto* w = qobject_cast<QAbstractButton*>(o)) {
    w->setText(t);
  } else if (auto* w = qobject_cast<QLineEdit*>(o)) {
    w->setText(t);
  } else if (auto* w = qobject_cast<QGroupBox*>(o)) {
    w->setTitle(t);
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    a->setText(t);
  } else {
    // On an object without a "text" property this creates a dynamic one, which Text reads back.
    o->setProperty("text", t);
  }
}

bool QtFormView::Visible(std::string_view name) const {
  QObject* o = ActionOf(Find(name));
  if (auto* a = qobject_cast<QAction*>(o)) return a->isVisible();
  // isHidden tells the control's own state. isVisible would be false for every control of a window
  // that is not on screen yet.
  if (auto* w = qobject_cast<QWidget*>(o)) return !w->isHidden();
  return false;
}

void QtFormView::SetVisible(std::string_view name, bool visible) {
  QObject* o = ActionOf(Find(name));
  if (auto* a = qobject_cast<QAction*>(o)) {
    a->setVisible(visible);
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setVisible(visible);
    // Controls can overlap, as with a frame laid over the form, so one that is shown also comes to
    // the front of its siblings.
    if (visible) w->raise();
  }
}

bool QtFormView::Checked(std::string_view name) const {
  QObject* o = Find(name);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isChecked();
  if (auto* a = qobject_cast<QAction*>(o)) return a->isChecked();
  return false;
}

void QtFormView::SetChecked(std::string_view name, bool checked) {
  QObject* o = Find(name);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    // An exclusive option button cannot be cleared while it is exclusive.
    const bool exclusive = b->autoExclusive();
    if (!checked && exclusive) b->setAutoExclusive(false);
    b->setChecked(checked);
    // Restored at once, or the button would no longer take part in its group's one-choice rule.
    if (!checked && exclusive) b->setAutoExclusive(true);
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    a->setChecked(checked);
  }
}

int QtFormView::Left(std::string_view name) const {
  QWidget* w = FindWidget(name);
  // A position read back is a multiple of 15: after a Move to 380 twips the control stands at
  // pixel 25 and reports 375.
  return w ? Twips(w->x()) : 0;
}

int QtFormView::Top(std::string_view name) const {
  QWidget* w = FindWidget(name);
  return w ? Twips(w->y()) : 0;
}

void QtFormView::Move(std::string_view name, int left, int top) {
  if (QWidget* w = FindWidget(name)) w->move(Px(left), Px(top));
}

void QtFormView::SetWidth(std::string_view name, int width) {
  if (QWidget* w = FindWidget(name)) w->resize(Px(width), w->height());
}

// Three roles are set because labels, buttons and edit boxes draw their text with different ones.
// Starting from the control's own palette keeps its other colours.
void QtFormView::SetForeColor(std::string_view name, Rgb c) {
  QWidget* w = FindWidget(name);
  if (!w) return;
  QPalette p = w->palette();
  const QColor colour(c.r, c.g, c.b);
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::ButtonText, colour);
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

void QtFormView::SetBackColor(std::string_view name, Rgb c) {
  QWidget* w = FindWidget(name);
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
  w->setPalette(p);
  // A child widget such as a label does not paint its Window colour unless it is told to fill its
  // background.
  w->setAutoFillBackground(true);
}

std::string QtFormView::Path(std::string_view name) const {
  QObject* o = Find(name);
  return o ? o->property("path").toString().toStdString() : std::string();
}

void QtFormView::SetPath(std::string_view name, const std::string& path) {
  // For DirectoryList and DriveList the property write runs their setPath, so their change signals
  // fire as if the user had chosen the path.
  if (QObject* o = Find(name)) o->setProperty("path", QString::fromStdString(path));
}

void QtFormView::SetFocus(std::string_view name) {
  if (QWidget* w = FindWidget(name)) w->setFocus();
}

void QtFormView::SetEnabled(std::string_view name, bool enabled) {
  QObject* o = ActionOf(Find(name));
  if (auto* a = qobject_cast<QAction*>(o)) {
    a->setEnabled(enabled);
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setEnabled(enabled);
  }
}

// List rows come back as shown, so those of a DirectoryList include their indentation. A control
// that is neither a list nor a combo box gives no items.
std::vector<std::string> QtFormView::Items(std::string_view name) const {
  std::vector<std::string> items;
  QObject* o = Find(name);
  if (auto* list = qobject_cast<QListWidget*>(o)) {
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
  }
  return items;
}

void QtFormView::AddItem(std::string_view name, const std::string& text) {
  QObject* o = Find(name);
  if (auto* list = qobject_cast<QListWidget*>(o)) {
    list->addItem(QString::fromStdString(text));
  } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
    combo->addItem(QString::fromStdString(text));
  }
}

void QtFormView::ClearItems(std::string_view name) {
  QObject* o = Find(name);
  if (auto* list = qobject_cast<QListWidget*>(o)) {
    // This deletes the list's items, so pointers to them must not be kept across the call.
    list->clear();
  } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
    combo->clear();
  }
}

}  // namespace mimkelv
