// The lists window SavPic in its list role, "Favorite Picture Lists": the lists in three columns,
// the count of the chosen one and the five buttons. PictureViewerUi answers its signals.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace mimkelv {

class FavoriteListsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FavoriteListsWindow(QWidget* parent = nullptr);
  void SetNames(const std::vector<std::string>& names);
  void SetCountText(const std::string& text);
  QString SelectedName() const;
  void FocusList();

  std::function<void(const QString& name)> on_click;
  std::function<void(const QString& name)> on_double_click;
  std::function<void()> on_create, on_delete, on_edit, on_help;

 private:
  QListWidget* list_;
  QLabel* count_;
};

}  // namespace mimkelv
