// INI documents: lookups as the Windows reader gives them, changes as its writer makes them, and
// saves that change a file only by a rename.
#include "common/ini_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "common/program_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Checks how INI text is read, changed and compared, and how files are replaced on disk. The
// document tests work on strings alone, while the IniFiles tests use a temporary folder. Slurp and
// Spit move raw bytes to and from a file, so what a test compares is the exact content and not a
// parsed view of it. Slurp gives a marker text for a file it cannot read, which makes a missing
// file differ from an empty one.
std::string Slurp(const std::filesystem::path& file) {
    return ReadWholeFile(file).value_or("<missing>");
}

// Binary mode keeps the line ends as given, and the stream closes at the end of the statement, so
// the file is complete on return.
void Spit(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Read from a document or straight off the bytes, a lookup gives the same value.
TEST(IniDocument, FindsSectionsAndKeysWithoutRegardToCaseFirstMatchWinning) {
    // The text mixes both line ends, repeats Login within a section and repeats the section itself
    // in another case, so that the first match has to win at both levels.
    const std::string text =
        "Stray=before any section\r\n"
        "[General]\r\n"
        "Login = Hero  \r\n"
        "login=second\r\n"
        "  [ char1 ]\n"
        "Name=\tBob\t\n"
        "Quoted=\"  padded  \"\n"
        "Single='x'\n"
        "Half=\"open\n"
        "Empty=\n"
        "NoEquals\n"
        "[GENERAL]\n"
        "Password=later section\n";
    const IniDocument document = IniDocument::Parse(text);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"GENERAL", "LOGIN", "Hero"},
        {"general", "Password", ""},  // only the first section of a name counts
        {"CHAR1", "name", "Bob"},
        {"Char1", "Quoted", "  padded  "},
        {"Char1", "Single", "x"},
        {"Char1", "Half", "\"open"},
        {"Char1", "Empty", ""},
        {"Char1", "NoEquals", ""},
        {"Char1", "Missing", ""},
        {"Nowhere", "Login", ""},
        {"", "Stray", ""},
    };
    for (const Case& c : cases) {
        // The parsed document and the direct search over the bytes are separate ways to a value,
        // so each case goes through both.
        EXPECT_EQ(document.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
        EXPECT_EQ(IniDocument::ValueIn(text, c.section, c.key), c.value)
            << c.section << "/" << c.key;
    }
}

TEST(IniDocument, GivesAtMost4999CharactersOfAValue) {
    // 6000 characters go in and the first 4999 come out, by either way of reading.
    const std::string text = "[S]\nK=" + std::string(6000, 'v') + "\n";
    EXPECT_EQ(IniDocument::Parse(text).Get("S", "K"), std::string(4999, 'v'));
    EXPECT_EQ(IniDocument::ValueIn(text, "S", "K"), std::string(4999, 'v'));
}

TEST(IniDocument, ChangesKeysInPlaceAndAddsNewOnesAtTheEndOfTheirSection) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        // A view carries its own length, which one case needs: its five bytes hold a zero in the
        // middle, and a C string would lose the rest before Set ever saw it.
        std::string_view value;
        const char* after;
    };
    const Case cases[] = {
        {"replaced in place, other lines kept as read", "; note\n[A]\nx = 1\ny=2\n\n[B]\nz=3\n",
         "a", "X", "9", "; note\r\n[A]\r\nx=9\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
        {"new key after the last key, before the blank line", "[A]\nx=1\n\n[B]\nz=3", "A", "w", "5",
         "[A]\r\nx=1\r\nw=5\r\n\r\n[B]\r\nz=3\r\n"},
        {"new key in an empty section", "[A]\n[B]\nz=3\n", "A", "w", "5",
         "[A]\r\nw=5\r\n[B]\r\nz=3\r\n"},
        {"new section at the end", "[A]\nx=1\n", "New", "k", " 0",
         "[A]\r\nx=1\r\n[New]\r\nk= 0\r\n"},
        {"first of two equal keys", "[A]\nx=1\nX=2\n", "A", "x", "3", "[A]\r\nx=3\r\nX=2\r\n"},
        {"line breaks become blanks", "", "M", "Msg", "one\r\ntwo\nthree",
         "[M]\r\nMsg=one  two three\r\n"},
        {"a zero ends the value", "", "M", "Msg", std::string_view("ab\0cd", 5),
         "[M]\r\nMsg=ab\r\n"},
    };
    for (const Case& c : cases) {
        IniDocument document = IniDocument::Parse(c.before);
        document.Set(c.section, c.key, c.value);
        EXPECT_EQ(document.Text(), c.after) << c.name;
        // The reparsed value is compared with what the document gives and not with the value
        // passed in, because Set may change it: the three-line message is kept with blanks for its
        // breaks.
        EXPECT_EQ(IniDocument::Parse(document.Text()).Get(c.section, c.key),
                  document.Get(c.section, c.key))
            << c.name;
    }
}

TEST(IniDocument, ReadsBackEveryValueItWasGiven) {
    IniDocument document;
    for (int s = 0; s < 50; ++s) {
        for (int k = 0; k < 40; ++k) {
            // 50 sections of 40 keys make 2000 values, enough for a mix-up between sections or
            // keys to show.
            document.Set("S" + std::to_string(s), "K" + std::to_string(k), std::to_string(s * k));
        }
    }
    // Replaces the 21 that the loop stored, and must leave the 1999 other values alone.
    document.Set("S3", "K7", "changed");
    const IniDocument reread = IniDocument::Parse(document.Text());
    for (int s = 0; s < 50; ++s) {
        for (int k = 0; k < 40; ++k) {
            const std::string expected = s == 3 && k == 7 ? "changed" : std::to_string(s * k);
            // The names are asked for in lower case although they were set in upper case. ASSERT
            // stops at the first mismatch, which spares up to 2000 messages.
            ASSERT_EQ(reread.Get("s" + std::to_string(s), "k" + std::to_string(k)), expected);
        }
    }
}

TEST(IniTextBuilder, GivesTheTextAnEmptyDocumentGivesAfterTheSameChanges) {
    // These are the inputs that Set has to treat specially or leave alone: blanks around a key, a
    // leading blank in a value, line breaks, an empty value and an equals sign in a value.
    const std::pair<const char*, const char*> keys[] = {
        {" Level ", " 1"}, {"Msg", "a\r\nb"}, {"Name", ""}, {"Eq", "x=y"}};
    IniTextBuilder builder;
    IniDocument document;
    for (const char* section : {"GENERAL", " CHAR1 "}) {
        for (const auto& [key, value] : keys) {
            // Both get the same calls in the same order, since new sections and keys are added at
            // the end.
            builder.Set(section, key, value);
            document.Set(section, key, value);
        }
    }
    EXPECT_EQ(builder.Text(), document.Text());
}

TEST(SameKeyLayout, HoldsOnlyWhenNothingButValuesDiffer) {
    // The value of z holds an equals sign itself, so the key must end at the first one on the
    // line.
    const std::string layout = "[A]\r\nx=1\r\ny= 2\r\n[B]\r\nz=$a=b$\r\n";
    struct Case {
        const char* other;
        bool same;
    };
    // Other values and other line ends are allowed. A different case of a name, a blank before a
    // key, an extra empty line or a missing key is not, since the resulting text would then differ
    // from the layout.
    const Case cases[] = {
        {"[A]\r\nx=7\r\ny=-3\r\n[B]\r\nz=\r\n", true},
        {"[A]\nx=1\ny= 2\n[B]\nz=$a=b$", true},
        {"[a]\r\nx=1\r\ny= 2\r\n[B]\r\nz=$a=b$\r\n", false},
        {"[A]\r\nX=1\r\ny= 2\r\n[B]\r\nz=$a=b$\r\n", false},
        {"[A]\r\n x=1\r\ny= 2\r\n[B]\r\nz=$a=b$\r\n", false},
        {"[A]\r\nx=1\r\ny= 2\r\n[B]\r\nz=$a=b$\r\n\r\n", false},
        {"[A]\r\nx=1\r\n[B]\r\nz=$a=b$\r\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameKeyLayout(c.other, layout), c.same) << c.other;
        if (c.same) {
            // Setting every key of the layout into the other file gives the layout's text.
            IniDocument document = IniDocument::Parse(c.other);
            document.Set("A", "x", "1");
            // The leading blank belongs to the value here; without it the line would come out as
            // y=2 and not match the layout.
            document.Set("A", "y", " 2");
            document.Set("B", "z", "$a=b$");
            EXPECT_EQ(document.Text(), layout) << c.other;
        }
    }
}

class IniFiles : public ::testing::Test {
  protected:
    // Relative names are looked up under the program folder, so each test points it at its own
    // temporary folder.
    void SetUp() override { SetProgramFolder(folder.Path()); }
    TempFolder folder;
};

TEST_F(IniFiles, ReadAndWriteOneValueAsTheWindowsCallsDo) {
    const auto file = folder / "data.ini";
    // A file that does not exist reads as an empty value, not as an error.
    EXPECT_EQ(ReadIniValue(file, "MOTD", "Msg"), "");
    EXPECT_TRUE(WriteIniValue(file, "MOTD", "Msg", "Welcome"));
    // Section and key are found without regard to case, and the spelling first written stays: the
    // file keeps [MOTD] and Msg after writes through motd and MSG.
    EXPECT_TRUE(WriteIniValue(file, "motd", "Other", "x"));
    EXPECT_TRUE(WriteIniValue(file, "MOTD", "MSG", "Again"));
    EXPECT_EQ(Slurp(file), "[MOTD]\r\nMsg=Again\r\nOther=x\r\n");
    EXPECT_EQ(ReadIniValue(file, "Motd", "msg"), "Again");

    // A write may create the file but not the folder it should lie in.
    EXPECT_FALSE(WriteIniValue(folder / "missing/data.ini", "A", "b", "c"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(IniFiles, AWholeFileReadGivesItsBytesAndNothingForWhatIsNoFile) {
    const std::string large(100'000, 'x');
    // The length of 6 keeps the part after the zero byte, which a plain C string would drop.
    const std::string binary("a\0b\r\nc", 6);
    Spit(folder / "empty", "");
    Spit(folder / "large", large);
    Spit(folder / "binary", binary);
    std::filesystem::create_directory(folder / "folder");
    // Opening a pipe for reading normally waits for a writer, and there is none here. A reader
    // that opened it like a plain file would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::optional<std::string> bytes;
    } cases[] = {{"empty", ""},
                 {"large", large},
                 {"binary", binary},
                 {"missing", std::nullopt},
                 {"folder", std::nullopt},
                 {"pipe", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReadWholeFile(folder / c.name), c.bytes) << c.name;  // a pipe never blocks
    }
}

TEST_F(IniFiles, PathExistsTakesNamesUnderTheProgramFolderAndCountsNoFolders) {
    std::filesystem::create_directory(folder / "data");
    Spit(folder / "data/items.ini", "");
    EXPECT_TRUE(PathExists("data/items.ini", false));
    EXPECT_FALSE(PathExists("data", false));
    EXPECT_FALSE(PathExists("data/npcs.ini", false));
    EXPECT_TRUE(PathExists((folder / "data/items.ini").string(), true));
    EXPECT_FALSE(PathExists("data/items.ini", true));  // a relative name taken as given
}

TEST_F(IniFiles, SaveChangesTheFileOnlyByRenamingANewOneOverIt) {
    const auto file = folder / "account.ini";
    const auto oldCopy = folder / "old-link";
    Spit(file, "[GENERAL]\r\nLogin=Hero\r\n");
    // The hard link is a second name for the same file. A write in place would show under both
    // names, while a rename only moves the first name to a new file.
    std::filesystem::create_hard_link(file, oldCopy);

    IniDocument document = IniDocument::Load(file);
    document.Set("GENERAL", "Login", "Renamed");
    ASSERT_TRUE(document.Save(file));

    // The old file's bytes were never touched in place: its other name still holds them.
    EXPECT_EQ(Slurp(oldCopy), "[GENERAL]\r\nLogin=Hero\r\n");
    EXPECT_EQ(Slurp(file), "[GENERAL]\r\nLogin=Renamed\r\n");
    // equivalent compares which file the names lead to, not the content, and so confirms that the
    // two names have parted.
    EXPECT_FALSE(std::filesystem::equivalent(file, oldCopy));
    EXPECT_FALSE(std::filesystem::exists(folder / "account.ini.tmp"));
}

TEST_F(IniFiles, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
    const auto file = folder / "motd.ini";
    // The old content is itself longer than the limit set below, so a file cut at 1024 bytes could
    // not be mistaken for it.
    const std::string before = "[MOTD]\r\nMsg=" + std::string(3000, 'o') + "\r\n";
    Spit(file, before);

    // The child may write no more than 1 KiB into any file, as on a disk that is nearly full.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write call fails instead, and that is the error the code has to
        // handle.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        // The limit holds only for the child, so the rest of the test program can still write
        // large files.
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool stored = WriteIniValue(file, "MOTD", "Msg", std::string(4000, 'n'));
        // _exit skips the exit handlers and stream buffers that the child copied from the test
        // program. Code 0 stands for the wanted outcome, a write that reported failure.
        _exit(stored ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code worth reading, so this comes before the code is
    // looked at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(Slurp(file), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "motd.ini.tmp"));
}

TEST_F(IniFiles, ABatchReplacesEveryFileAndKeepsTheLastBytesGivenForOne) {
    FileReplaceBatch batch;
    batch.Add(folder / "a.ini", "first");
    batch.Add(folder / "b.ini", "b");
    // The same path is given a second time, and only these later bytes may reach the file.
    batch.Add(folder / "a.ini", "second");
    batch.Add(folder / "nowhere/c.ini", "c");
    EXPECT_FALSE(batch.Commit());  // the missing folder fails that one file only
    EXPECT_EQ(Slurp(folder / "a.ini"), "second");
    EXPECT_EQ(Slurp(folder / "b.ini"), "b");
    // The batch is empty after Commit even though one of its files failed.
    EXPECT_EQ(batch.Size(), 0u);
    // Only a.ini and b.ini are left in the folder: no temporary file, and no folder made for
    // c.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

}  // namespace
