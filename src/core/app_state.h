// The values shared by every subsystem for the whole run; one instance, passed by reference.
#pragma once

#include <string>

#include "core/edition.h"

namespace mimkelv {

// The HTX viewer's size and place in twips; Width 0 means that none has been taken yet.
struct ViewerGeometryRecord {
  float Width = 0;
  float Height = 0;
  float Top = 0;
  float Left = 0;
};

struct AppState {
  std::string AppDir;
  std::string AppParentDir;
  std::string TempDir;
  std::string WinDir;
  std::string UserName;
  int Edition = kEdition;
  std::string FavoritesListPath;
  std::string SelectedDir;
  std::string SelectedName;
  std::string WorkDir;
  std::string ArchivePassword;
  int NoCommandFile = 0;
  int ViewContentsOnly = 0;
  // The decode run: the encoded file being decoded, and the name of its decode copy.
  std::string DecodeSourcePath;
  std::string DecodeCopyName;
  // The command tail as the program received it (some steps test for "?" or a leading "&").
  std::string CommandTail;
  // 1 when the last summary listing found a password-protected item.
  int ArchiveEncrypted = 0;
  ViewerGeometryRecord ViewerGeometry;
  // What the preview strip shows: 0 a directory or a favorite list, 1 the pictures of a PICS file
  // without thumbnails, 2 the thumbnails of one with thumbnails.
  int PreviewSource = 0;
};

}  // namespace mimkelv
