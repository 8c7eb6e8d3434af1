/*
 * Checks how binding a file extension to a program becomes freedesktop files: a MIME type for the
 * extension, a desktop entry for the program, and a line in mimeapps.list that names the entry as
 * the default. Each test works in its own XdgDesk, so what SetAssociation writes through desk.dirs
 * can be read back by relative path. The steps run in that order, and the list comes last, so a
 * failure on the way leaves the default as it was. The last argument of SetAssociation is the
 * function that updates the MIME database, called when the extension needs a new type.
 */
#include "system/association.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "system/key_file.h"
#include "system/mime_types.h"
#include "system/run_program.h"
#include "system/xdg_fixture.h"

namespace mimkelv {
namespace {

using testing::XdgDesk;

// Plays a MIME database update that fails. A binding that succeeds with it did not depend on an
// update, and one that needs a new type stops there.
bool NoUpdate(const std::string&) { return false; }

TEST(AssociationTest, ExtensionWithOrWithoutDotAndInAnyCaseBindsTheSameType) {
  for (const char* typed : {".TXT", "TXT", "txt", ".txt"}) {
    // A new desk for each spelling, so that the list written for one cannot satisfy the check of
    // the next.
    XdgDesk desk;
    ASSERT_TRUE(SetAssociation(desk.program, typed, "view.exe", "", desk.dirs, NoUpdate)) << typed;
    EXPECT_EQ(desk.Read("config/mimeapps.list"),
              "[Default Applications]\ntext/plain=mimkelv-view.exe.desktop;\n")
        << typed;
    EXPECT_FALSE(desk.Exists("data/mime")) << "a known type needs no package: " << typed;
  }
}

TEST(AssociationTest, ViewExeBecomesAnEntryThatStartsItWithTheFile) {
  XdgDesk desk;
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", "", desk.dirs, NoUpdate));
  // The class name gives the entry its Name and its file name, while Exec holds the program's
  // path. "%f" is the field code for one file, and NoDisplay keeps the entry out of menus without
  // stopping it from opening files.
  EXPECT_EQ(desk.Read("data/applications/mimkelv-view.exe.desktop"),
            "[Desktop Entry]\nType=Application\nName=view.exe\nExec=" + desk.program +
                " %f\nIcon=application-x-executable\nMimeType=text/plain;\nNoDisplay=true\n");
  const auto entry = FindDesktopEntry(desk.dirs, "mimkelv-view.exe.desktop");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->exec, (std::vector<std::string>{desk.program, "%f"}));
  // No icon file: the theme's generic one, as a bare file name names no icon.
  EXPECT_EQ(entry->icon, "application-x-executable");
  // Takes the reader's side: the lookup has to arrive at the new entry and name the user's own
  // list as the file that decided.
  const auto winner = ResolveDefault(desk.dirs, "text/plain");
  ASSERT_TRUE(winner.has_value());
  EXPECT_EQ(winner->entry.id, "mimkelv-view.exe.desktop");
  EXPECT_EQ(winner->decided_by, desk.tmp.File("config/mimeapps.list"));
}

TEST(AssociationTest, AFullPathAsClassNameGivesOneSafeEntryName) {
  XdgDesk desk;
  ASSERT_TRUE(SetAssociation(desk.program, "ZIP", desk.program, "", desk.dirs, NoUpdate));
  // A slash cannot stand in a file name, so it is written as "_" and its hex code: a path starting
  // with "/" gives an id starting with "mimkelv-_2F".
  const std::string id = DesktopFileId(desk.program);
  EXPECT_EQ(id.find('/'), std::string::npos);
  EXPECT_TRUE(id.starts_with("mimkelv-_2F")) << id;
  const auto entry = FindDesktopEntry(desk.dirs, id);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->icon, "application-x-executable");  // no icon file: a generic one
  EXPECT_EQ(DefaultApplications(desk.Read("config/mimeapps.list"), "application/zip"),
            std::vector<std::string>{id});
  // Class names that differ only where the escape writes "_" stay apart.
  EXPECT_NE(DesktopFileId("a/b"), DesktopFileId("a_b"));
  // The underscore has to be escaped as well. If it were kept as it is, "a_2Fb" and "a/b" would
  // both come out as "a_2Fb".
  EXPECT_NE(DesktopFileId("a_2Fb"), DesktopFileId("a/b"));
}

TEST(AssociationTest, AnExtensionNoTypeKnowsGetsANewTypeInTheUsersDatabase) {
  // This test needs the real tool, since globs2, read below, is its output and not something
  // SetAssociation writes itself.
  if (FindInPath("update-mime-database").empty()) GTEST_SKIP() << "no update-mime-database";
  XdgDesk desk;
  ASSERT_TRUE(
      SetAssociation(desk.program, "KVX", "view.exe", "", desk.dirs, RunUpdateMimeDatabase));
  const std::string package = desk.Read("data/mime/packages/mimkelv-kvx.xml");
  EXPECT_NE(package.find("<mime-type type=\"application/x-mimkelv-kvx\">"), std::string::npos);
  EXPECT_NE(package.find("<glob pattern=\"*.kvx\"/>"), std::string::npos);
  // A globs2 line starts with a weight, as in "50:type:*.ext". The search leaves the weight out
  // and so holds whatever its value.
  EXPECT_NE(desk.Read("data/mime/globs2").find("application/x-mimkelv-kvx:*.kvx"),
            std::string::npos);
  EXPECT_EQ(TypeForExtension(desk.dirs, "kvx"), "application/x-mimkelv-kvx");
  EXPECT_EQ(ReadDesktopEntry(desk.tmp.File("data/applications/mimkelv-view.exe.desktop"))
                ->mime_types,
            std::vector<std::string>{"application/x-mimkelv-kvx"});
}

TEST(AssociationTest, TheSameEntryCollectsTheTypesBoundToIt) {
  XdgDesk desk;
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", "", desk.dirs, NoUpdate));
  ASSERT_TRUE(SetAssociation(desk.program, "zip", "view.exe", "", desk.dirs, NoUpdate));
  // Binding txt a second time must neither list text/plain twice nor move it: the types stay in
  // the order they were first bound.
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", "", desk.dirs, NoUpdate));
  EXPECT_EQ(FindDesktopEntry(desk.dirs, "mimkelv-view.exe.desktop")->mime_types,
            (std::vector<std::string>{"text/plain", "application/zip"}));
}

// Config kept in a repository and linked into place: the links stay, their targets are
// replaced (in their own folders, nothing left beside them) with the new content.
TEST(AssociationTest, FilesBehindSymbolicLinksAreUpdatedThroughTheLinks) {
  namespace fs = std::filesystem;
  XdgDesk desk;
  const std::string list_target =
      desk.Write("dotfiles/mimeapps.list", "[Default Applications]\ntext/html=firefox.desktop;\n");
  // An older entry under the same id, with another program and the type application/zip. The
  // binding must replace its Exec but keep that type and add text/plain after it.
  const std::string entry_target = desk.Write(
      "dotfiles/apps/mimkelv-view.exe.desktop",
      "[Desktop Entry]\nType=Application\nName=older\nExec=/bin/true %f\n"
      "MimeType=application/zip;\nNoDisplay=true\n");
  // Owner-only access on the list. A replacement file created with default rights could be
  // readable by others, so the mode has to be carried over from the old file.
  fs::permissions(list_target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(desk.tmp.File("config"));
  fs::create_directories(desk.tmp.File("data/applications"));
  // One link by an absolute path, one by a relative one through a second link.
  fs::create_symlink(list_target, desk.tmp.File("config/mimeapps.list"));
  // A relative link is resolved from the folder that holds it: two steps up from data/applications
  // is the desk's root, where dotfiles lies.
  fs::create_symlink("../../dotfiles/apps/mimkelv-view.exe.desktop",
                     desk.tmp.File("data/applications/hop"));
  fs::create_symlink("hop", desk.tmp.File("data/applications/mimkelv-view.exe.desktop"));
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", "", desk.dirs, NoUpdate));
  // Renaming a new file over the link's own path would turn the link into a plain file. The
  // replacement has to happen at the end of the chain, with "hop" left as a link too.
  EXPECT_TRUE(fs::is_symlink(desk.tmp.File("config/mimeapps.list")));
  EXPECT_TRUE(fs::is_symlink(desk.tmp.File("data/applications/mimkelv-view.exe.desktop")));
  EXPECT_TRUE(fs::is_symlink(desk.tmp.File("data/applications/hop")));
  EXPECT_EQ(desk.Read("dotfiles/mimeapps.list"),
            "[Default Applications]\ntext/html=firefox.desktop;\n"
            "text/plain=mimkelv-view.exe.desktop;\n");
  EXPECT_EQ(fs::status(list_target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);  // a private list stays private
  const auto entry = ReadDesktopEntry(entry_target);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->exec, (std::vector<std::string>{desk.program, "%f"}));
  EXPECT_EQ(entry->mime_types, (std::vector<std::string>{"application/zip", "text/plain"}));
  // The whole folder is compared, so a temporary file left beside the target would show up here.
  EXPECT_EQ(testing::DirNames(desk.tmp.File("dotfiles")),
            (std::vector<std::string>{"apps", "mimeapps.list"}));
  EXPECT_EQ(testing::DirNames(desk.tmp.File("dotfiles/apps")),
            std::vector<std::string>{"mimkelv-view.exe.desktop"});
}

TEST(AssociationTest, AnExistingMimeappsListKeepsItsOtherEntries) {
  XdgDesk desk;
  // text/plain already has a default here. The new entry goes in front of gedit.desktop, which
  // stays as the next choice, and the comment, the blank line and the other group must come back
  // byte for byte.
  const std::string before =
      "# my own notes\n[Added Associations]\nimage/png=gimp.desktop;\n\n"
      "[Default Applications]\ntext/html=firefox.desktop;\ntext/plain=gedit.desktop;\n";
  desk.Write("config/mimeapps.list", before);
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", "", desk.dirs, NoUpdate));
  EXPECT_EQ(desk.Read("config/mimeapps.list"),
            "# my own notes\n[Added Associations]\nimage/png=gimp.desktop;\n\n"
            "[Default Applications]\ntext/html=firefox.desktop;\n"
            "text/plain=mimkelv-view.exe.desktop;gedit.desktop;\n");
}

TEST(AssociationTest, AFailingStepLeavesTheStepsBeforeItAndReturnsFalse) {
  // Each row stops one step later. The unknown kvx gets its package, then the failing update ends
  // the call before the entry. The missing icon is noticed once the entry is written. The blocked
  // list fails last, with the entry already there. The list is absent in all three, so no default
  // has changed.
  const struct {
    const char* what;
    const char* extension;
    bool icon_missing;
    bool config_is_a_file;
    bool package_written, entry_written, list_written;
  } cases[] = {
      {"the database update fails", "kvx", false, false, true, false, false},
      {"the icon cannot be read", "txt", true, false, false, true, false},
      {"mimeapps.list cannot be written", "txt", false, true, false, true, false},
  };
  for (const auto& c : cases) {
    XdgDesk desk;
    // With a plain file named "config" in the way, there can be no folder to hold mimeapps.list.
    if (c.config_is_a_file) desk.Write("config", "not a folder");
    const std::string icon = c.icon_missing ? desk.tmp.File("gone.png") : "";
    EXPECT_FALSE(SetAssociation(desk.program, c.extension, "view.exe", icon, desk.dirs, NoUpdate))
        << c.what;
    EXPECT_EQ(desk.Exists("data/mime/packages/mimkelv-kvx.xml"), c.package_written) << c.what;
    EXPECT_EQ(desk.Exists("data/applications/mimkelv-view.exe.desktop"), c.entry_written)
        << c.what;
    EXPECT_EQ(desk.Exists("config/mimeapps.list"), c.list_written) << c.what;
  }
}

TEST(AssociationTest, HostileValuesAreRefusedBeforeAnythingIsWritten) {
  XdgDesk desk;
  const std::string p = desk.program;
  // Each row spoils one value and leaves the others good, so a row that passes points to the
  // missing check. The line breaks would add a line such as a second Exec to the entry, and the
  // quote and bracket text would close the glob's attribute in the package and add a pattern that
  // matches every file. The icon must be an absolute path, and "\xff\xfe" is not valid UTF-8.
  const struct {
    std::string program, extension, class_name, icon;
  } cases[] = {
      {p, "", "view.exe", ""},
      {p, ".", "view.exe", ""},
      {p, "..txt", "view.exe", ""},
      {p, "t xt", "view.exe", ""},
      {p, "a/b", "view.exe", ""},
      {p, "../x", "view.exe", ""},
      {p, "*", "view.exe", ""},
      {p, "t\nx", "view.exe", ""},
      {p, "x\"/><glob pattern=\"*", "view.exe", ""},
      {p, "a;b", "view.exe", ""},
      {p, "a.", "view.exe", ""},
      {p, std::string(33, 'x'), "view.exe", ""},
      {p, "txt", "", ""},
      {p, "txt", "view\nExec=evil", ""},
      {p, "txt", "view\x7f", ""},
      {p, "txt", "\xff\xfe", ""},
      {p, "txt", std::string(201, 'v'), ""},
      {"relative/view.exe", "txt", "view.exe", ""},
      {p + "\nExec=evil", "txt", "view.exe", ""},
      {p, "txt", "view.exe", "icon.png"},
      {p, "txt", "view.exe", "/icons/a\nb.png"},
  };
  for (const auto& c : cases) {
    // The real updater is passed, so a refusal here cannot be the work of NoUpdate's false.
    EXPECT_FALSE(SetAssociation(c.program, c.extension, c.class_name, c.icon, desk.dirs,
                                RunUpdateMimeDatabase))
        << c.extension << " / " << c.class_name;
  }
  // Neither folder may even exist, which means that all values are checked before the first one is
  // created.
  EXPECT_FALSE(desk.Exists("data"));
  EXPECT_FALSE(desk.Exists("config"));
}

// GLib looks an entry's program up by the Exec line's first word before "%%" becomes "%", so it
// never starts a program whose path holds "%" (gio: "Unable to load application information").
// Such a binding is refused, with nothing written, rather than reported as done.
TEST(AssociationTest, AProgramPathWithAPercentSignIsRefused) {
  XdgDesk desk;
  // The path holds a percent sign before a slash and also the text "%f", which in an Exec line
  // would read as the field code for the file.
  const std::string program = desk.Program("pc 100%/%f");
  EXPECT_FALSE(SetAssociation(program, "txt", "odd", "", desk.dirs, NoUpdate));
  EXPECT_FALSE(desk.Exists("data"));
  EXPECT_FALSE(desk.Exists("config"));
}

TEST(AssociationTest, OddProgramPathsStayOneArgument) {
  // These paths hold the characters with a meaning inside an Exec line: space, double quote,
  // dollar, backtick and backslash. The argument is quoted for Exec and then escaped as a desktop
  // entry value, so reading has to undo both layers to get the same path back.
  for (const char* rel : {"my tools/view me", "q\"uote/v", "dollar $HOME/`id`", "back\\slash/v"}) {
    XdgDesk desk;
    const std::string program = desk.Program(rel);
    ASSERT_TRUE(SetAssociation(program, "txt", "odd", "", desk.dirs, NoUpdate)) << rel;
    const auto entry = FindDesktopEntry(desk.dirs, "mimkelv-odd.desktop");
    ASSERT_TRUE(entry.has_value()) << rel;
    EXPECT_EQ(entry->exec, (std::vector<std::string>{program, "%f"})) << rel;
    EXPECT_EQ(desk.Read("data/applications/mimkelv-odd.desktop").find("\n\n"),
              std::string::npos);
  }
}

TEST(AssociationTest, AnIconFileIsTheEntrysIconAndTheTypesIconInTheUsersTheme) {
  std::string png48 = "\x89PNG\r\n\x1a\n";
  // The start of a PNG header: chunk length 13, "IHDR", then width and height of 0x30, which is
  // 48, hence the 48x48 folder below. The length 16 is given because the text holds zero bytes, at
  // which a plain C string would end. "rest" is no image data, so the size has to come from the
  // header alone.
  png48 += std::string("\0\0\0\x0dIHDR\0\0\0\x30\0\0\0\x30", 16) + "rest";
  // An SVG goes to the scalable folder and a PNG to the folder of its pixel size, named after the
  // type with "/" turned into "-". The ICO gets no theme file but still serves as the entry's
  // icon. "b.PNG" shows that the case of the suffix does not matter.
  const struct {
    const char* name;
    std::string content;
    const char* theme_file;  // below data/icons/hicolor, or empty
  } cases[] = {
      {"a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "scalable/mimetypes/text-plain.svg"},
      {"b.PNG", png48, "48x48/mimetypes/text-plain.png"},
      {"c.ico", std::string("\0\0\1\0", 4), ""},
  };
  for (const auto& c : cases) {
    XdgDesk desk;
    const std::string icon = desk.Write(std::string("icons/") + c.name, c.content);
    ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", icon, desk.dirs, NoUpdate))
        << c.name;
    // The entry points to the icon file the caller named, not to the copy in the theme.
    EXPECT_EQ(FindDesktopEntry(desk.dirs, "mimkelv-view.exe.desktop")->icon, icon);
    if (*c.theme_file) {
      EXPECT_EQ(desk.Read(std::string("data/icons/hicolor/") + c.theme_file), c.content);
    } else {
      EXPECT_FALSE(desk.Exists("data/icons")) << c.name;
    }
  }
}

TEST(AssociationTest, AProgramWithAnEntryOfItsOwnKeepsIt) {
  XdgDesk desk;
  // The system entry's Exec is built with the same quoting and escaping as ours, so it names this
  // very program. It ends in "%F", a list of files, and must be recognised all the same.
  desk.Write("sys/applications/viewer.desktop",
             "[Desktop Entry]\nType=Application\nName=Viewer\nIcon=viewer\nExec=" +
                 EscapeValue(QuoteExecArgument(desk.program)) + " %F\n");
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", "", desk.dirs, NoUpdate));
  EXPECT_FALSE(desk.Exists("data/applications"));
  EXPECT_EQ(DefaultApplications(desk.Read("config/mimeapps.list"), "text/plain"),
            std::vector<std::string>{"viewer.desktop"});
  // Asking for an icon gives the program an entry of ours that carries it.
  const std::string icon = desk.Write("i.svg", "<svg/>");
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", icon, desk.dirs, NoUpdate));
  // Only the front is compared: viewer.desktop was the default until now and may still follow.
  EXPECT_EQ(DefaultApplications(desk.Read("config/mimeapps.list"), "text/plain").front(),
            "mimkelv-view.exe.desktop");
}

TEST(AssociationTest, TheInstalledProgramsOwnEntryIsFoundThroughPath) {
  XdgDesk desk;
  const std::string installed = desk.Program("usr/bin/mimkelv");
  // Exec holds the bare name "mimkelv", which can be matched to the installed path only by
  // searching PATH.
  desk.Write("sys/applications/mimkelv.desktop",
             "[Desktop Entry]\nType=Application\nName=MIM Kelvora 2003\nExec=mimkelv %f\n");
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (desk.tmp.File("usr/bin") + ":" + old_path).c_str(), 1);
  // The result is kept and checked after PATH is restored. ASSERT_TRUE leaves the test at once,
  // and a failure here would otherwise pass the changed PATH on to later tests in this process.
  const bool set = SetAssociation(installed, "ZIP", installed, "", desk.dirs, NoUpdate);
  ::setenv("PATH", old_path.c_str(), 1);
  ASSERT_TRUE(set);
  EXPECT_FALSE(desk.Exists("data/applications"));
  EXPECT_EQ(DefaultApplications(desk.Read("config/mimeapps.list"), "application/zip"),
            std::vector<std::string>{"mimkelv.desktop"});
}

// This program without an entry of its own found (run from its build folder, say): its entry
// carries the icon it installs.
TEST(AssociationTest, ThisProgramsEntryCarriesItsInstalledIcon) {
  XdgDesk desk;
  const std::string own = desk.Program("build/bin/mimkelv");
  ASSERT_TRUE(SetAssociation(own, "ZIP", own, "", desk.dirs, NoUpdate));
  const auto entry = FindDesktopEntry(desk.dirs, DesktopFileId(own));
  ASSERT_TRUE(entry.has_value());
  // This is a theme icon name, not a path. Another program bound without an icon file gets
  // application-x-executable instead.
  EXPECT_EQ(entry->icon, "mimkelv");
}

TEST(AssociationTest, TheMimeappsListFilesComeInTheDesktopsOrder) {
  XdgDesk desk;
  // Two desktops make three files per folder: one for each desktop in this order, then the plain
  // one. The four folders run from the user's config to the system's, then the user's data to the
  // system's, which gives twelve paths with the strongest first.
  desk.dirs.desktops = {"kde", "gnome"};
  const std::string c = desk.tmp.File("config/"), e = desk.tmp.File("etc/");
  const std::string d = desk.tmp.File("data/applications/"), s = desk.tmp.File("sys/applications/");
  EXPECT_EQ(MimeAppsListFiles(desk.dirs),
            (std::vector<std::string>{
                c + "kde-mimeapps.list", c + "gnome-mimeapps.list", c + "mimeapps.list",
                e + "kde-mimeapps.list", e + "gnome-mimeapps.list", e + "mimeapps.list",
                d + "kde-mimeapps.list", d + "gnome-mimeapps.list", d + "mimeapps.list",
                s + "kde-mimeapps.list", s + "gnome-mimeapps.list", s + "mimeapps.list"}));
}

TEST(AssociationTest, XdgMimeNamesTheNewDefault) {
  // xdg-mime reads the files with its own rules, so it checks the result independently of this
  // library's lookup.
  if (FindInPath("xdg-mime").empty()) GTEST_SKIP() << "xdg-utils is not installed";
  XdgDesk desk;
  ASSERT_TRUE(SetAssociation(desk.program, "txt", "view.exe", "", desk.dirs, NoUpdate));
  const std::string own = desk.Program("bin/mimkelv");
  ASSERT_TRUE(SetAssociation(own, "zip", own, "", desk.dirs, NoUpdate));
  ::setenv("XDG_DATA_HOME", desk.dirs.data_home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", desk.dirs.config_home.c_str(), 1);
  ::setenv("XDG_DATA_DIRS", desk.dirs.data_dirs.front().c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", desk.dirs.config_dirs.front().c_str(), 1);
  // The plain freedesktop rules, whatever desktop runs the tests.
  for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                        "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DISPLAY"}) {
    ::unsetenv(v);
  }
  const struct {
    const char* type;
    std::string id;
  } cases[] = {{"text/plain", "mimkelv-view.exe.desktop"},
               {"application/zip", DesktopFileId(own)}};
  // SetAssociation was handed its folders, but xdg-mime is a separate process that learns them
  // from the XDG variables set above. Its answer ends in a line break, which is why one is added
  // to the expected id.
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(RunProgram({"xdg-mime", "query", "default", c.type}, &out), 0);
    EXPECT_EQ(out, c.id + "\n") << c.type;
  }
}

}  // namespace
}  // namespace mimkelv
