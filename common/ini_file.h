// INI files as a document: read a file once, read and set many keys, write it once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"

// A value is read into a buffer of this many characters, its terminating zero included.
inline constexpr std::size_t IniValueBufferSize = 5000;

// One INI file in memory. Sections and keys are found without regard to case, and the first
// section and the first key of a name win. Lines the document does not change are written back as
// they were read; a changed key keeps its place, a new key goes after the last key of its section,
// a new section at the end of the file. Lines end with carriage return and line feed when written.
// A document keeps the text it read in one piece and each line it sets beside it (it is made for
// one read, some changes and one write), so it moves but is not copied.
class IniDocument {
    struct Section;

  public:
    IniDocument() = default;
    IniDocument(IniDocument&&) = default;
    IniDocument& operator=(IniDocument&&) = default;
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    static IniDocument Parse(std::string_view bytes);
    // The file's document; an empty one when the file is missing or cannot be read.
    static IniDocument Load(const std::filesystem::path& file);
    // For a change: the file's document, an empty one when the file is missing, and none when it
    // exists but cannot be read (saving over it would lose what it holds).
    static std::optional<IniDocument> LoadForChange(const std::filesystem::path& file);

    // The key's value without the blanks around it (and without one pair of enclosing quotes), at
    // most IniValueBufferSize - 1 characters; empty when the section or the key is missing.
    std::string Get(std::string_view section, std::string_view key) const;
    // One section's keys, read as Get reads them: the section is found once for many keys. It
    // stands for the section as long as the document lives unchanged.
    class SectionKeys {
      public:
        std::string Get(std::string_view key) const;

      private:
        friend class IniDocument;
        const Section* section_ = nullptr;  // none when the document has no such section
    };
    SectionKeys Keys(std::string_view section) const;
    // Parse(bytes).Get(section, key), read straight off the bytes without building a document.
    static std::string ValueIn(std::string_view bytes, std::string_view section,
                               std::string_view key);

    // Creates the section and the key as needed. A line break in the value becomes a blank and the
    // value ends at a zero character, so a value never adds lines to the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes.
    std::string Text() const;
    // Replaces the file whole with Text() (ReplaceFile); false when it could not be stored.
    bool Save(const std::filesystem::path& file, FileSync sync = FileSync::Durable) const;

  private:
    // The first position of each name, found without regard to case and without copies: an
    // open-addressed table of positions whose names the document keeps (a section's name, a
    // line's key), so that reading a file allocates nothing per key.
    class NameIndex {
      public:
        // nameAt(position) gives the name recorded at a position.
        template <typename NameAt>
        std::optional<std::size_t> Find(std::string_view name, const NameAt& nameAt) const;
        // Records the position unless an equal name is recorded already.
        template <typename NameAt>
        void Add(std::string_view name, std::size_t position, const NameAt& nameAt);

      private:
        struct Slot {
            std::uint32_t position = 0;
            std::uint32_t hash = 0;
            bool used = false;
        };
        static std::uint32_t Hash(std::string_view name);
        template <typename NameAt>
        std::optional<std::size_t> Find(std::string_view name, std::uint32_t hash,
                                        const NameAt& nameAt) const;
        void Place(const Slot& slot);
        std::vector<Slot> slots_;  // a power of two in size, at most half used
        std::size_t count_ = 0;
    };

    struct Line {
        std::string_view raw;  // the line as it is written, in the document's texts
        // Where the key and its value (without the blanks around it) lie in raw; a line without
        // a key has keyLength 0.
        std::uint32_t keyStart = 0;
        std::uint32_t keyLength = 0;
        std::uint32_t valueStart = 0;
        std::uint32_t valueLength = 0;
        std::string_view Key() const { return raw.substr(keyStart, keyLength); }
        std::string_view Value() const { return raw.substr(valueStart, valueLength); }
    };
    struct Section {
        std::string_view header;
        std::string_view name;
        std::vector<Line> lines;
        NameIndex firstKey;           // key -> line
        std::size_t lastKeyLine = 0;  // lines before a new key's place
        std::optional<std::size_t> FindKey(std::string_view key) const;
        // Indexes the key of the line unless the section has the key already.
        void IndexKey(std::size_t line);
        auto KeyOfLine() const {
            return [this](std::size_t at) -> std::string_view { return lines[at].Key(); };
        }
    };

    static Line KeyLine(std::string_view raw, std::size_t keyStart, std::size_t keyLength,
                        std::size_t valueFrom);
    // Keeps the text for as long as the document lives, where moving the document leaves it.
    std::string_view Keep(std::string text);
    Section& SectionFor(std::string_view section);
    const Section* FindSection(std::string_view section) const;
    void AddLine(std::string_view line);
    auto SectionName() const {
        return [this](std::size_t at) -> std::string_view { return sections_[at].name; };
    }

    std::deque<std::string> texts_;           // the text read, then each line set
    std::vector<std::string_view> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    NameIndex firstSection_;  // section name -> section
};

// Builds the text of a new file key by key: the text that an empty document would give after the
// same Set calls. The keys of a section follow one another, and no key comes twice.
class IniTextBuilder {
  public:
    void Set(std::string_view section, std::string_view key, std::string_view value);
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    std::string section_;
    bool started_ = false;
};

// True when the second text holds the first one's lines with at most their values changed: line
// for line the same section lines and the same text up to the first "=", and no other lines.
// Setting every key of the second into a document of the first then gives the second, so a file
// of the expected layout can be rewritten without building a document.
bool SameKeyLayout(std::string_view first, std::string_view second);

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
