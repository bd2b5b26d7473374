// INI files as a document: read a file once, read and set many keys, write it once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/atomic_file.h"

// A value is read into a buffer of this many characters, its terminating zero included.
inline constexpr std::size_t IniValueBufferSize = 5000;

// One INI file in memory. Sections and keys are found without regard to case, and the first
// section and the first key of a name win. Lines the document does not change are written back as
// they were read; a changed key keeps its place, a new key goes after the last key of its section,
// a new section at the end of the file. Lines end with carriage return and line feed when written.
class IniDocument {
  public:
    static IniDocument Parse(std::string_view bytes);
    // The file's document; an empty one when the file is missing or cannot be read.
    static IniDocument Load(const std::filesystem::path& file);
    // For a change: the file's document, an empty one when the file is missing, and none when it
    // exists but cannot be read (saving over it would lose what it holds).
    static std::optional<IniDocument> LoadForChange(const std::filesystem::path& file);

    // The key's value without the blanks around it (and without one pair of enclosing quotes), at
    // most IniValueBufferSize - 1 characters; empty when the section or the key is missing.
    std::string Get(std::string_view section, std::string_view key) const;

    // Creates the section and the key as needed. A line break in the value becomes a blank and the
    // value ends at a zero character, so a value never adds lines to the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes.
    std::string Text() const;
    // Replaces the file whole with Text() (ReplaceFile); false when it could not be stored.
    bool Save(const std::filesystem::path& file, FileSync sync = FileSync::Durable) const;

  private:
    struct Line {
        std::string raw;    // the line as it is written
        std::string key;    // empty for a line that holds no key
        std::string value;  // without the blanks around it
    };
    struct Section {
        std::string header;
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> firstKey;  // lower-cased key -> line
        std::size_t lastKeyLine = 0;                            // lines before a new key's place
    };

    Section& SectionFor(std::string_view section);
    const Section* FindSection(std::string_view section) const;
    void AddLine(std::string_view line);

    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> firstSection_;  // lower-cased name -> section
};

// One-value stand-ins for the Windows INI reader and writer; each reads the file once, and the
// writer stores it once.
std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key);
// False when the file could not be written (a missing folder, a full disk).
bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value);
// True when a file of the name exists: under the program's folder unless isFullPath, in which case
// the name is taken as given. Folders do not count.
bool PathExists(std::string_view name, bool isFullPath);
