// INI documents: parsing, lookup without regard to case, in-place changes, one write per save.
#include "common/ini_file.h"

#include <algorithm>
#include <cstddef>

#include "common/ascii_case.h"
#include "common/program_folder.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the given text, never a copy; AddLine and KeyLine subtract data
// pointers to get offsets and depend on that. A text of blanks only gives an empty view at its
// end.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Appends what a value may hold so that it stays on its own line and reads back as written: the
// value up to a zero character, with its line breaks as blanks.
void AppendOneLineValue(std::string& text, std::string_view value) {
    // Only the part appended here may be changed: IniTextBuilder passes its whole text so far,
    // whose earlier line ends must stay.
    const std::size_t from = text.size();
    text.append(value.substr(0, value.find('\0')));
    std::replace_if(
        text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
        [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

// The same, as a text of its own.
std::string OneLineValue(std::string_view value) {
    std::string line;
    AppendOneLineValue(line, value);
    return line;
}

// What one line of a file is: a section's header with its name, a key with its name and where its
// value starts, or neither (a blank line, a comment, text without "=").
struct LineKind {
    enum { Header, Key, Other } kind = Other;
    std::string_view name;
    std::size_t valueFrom = 0;
};

// A line whose first character after blanks is "[" is a header even when it holds "=" or lacks the
// closing bracket: "[ Main ] x" and "[Main" both give the name "Main".
LineKind KindOfLine(std::string_view line) {
    const std::string_view content = TrimSpaces(line);
    if (!content.empty() && content.front() == '[') {
        std::string_view name = content.substr(1);
        return {LineKind::Header, TrimSpaces(name.substr(0, name.find(']')))};
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    // The line is split at its first "=", so a value may hold more of them. The value's start
    // counts from the untrimmed line: "  hp = 10" has its "=" at 5, which gives the key "hp" and
    // valueFrom 6.
    const std::string_view key = TrimSpaces(line.substr(0, equals));
    return key.empty() ? LineKind{} : LineKind{LineKind::Key, key, equals + 1};
}

// A key's value as read: without the blanks around it and one pair of matching quotes (as the
// Windows reader drops them), at most IniValueBufferSize - 1 characters.
std::string ValueAsRead(std::string_view value) {
    // Blanks go before the quotes are looked for, so blanks inside the quotes survive. A lone
    // quote character is kept, as a pair needs two. The length limit comes last and does not count
    // the quotes.
    value = TrimSpaces(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, IniValueBufferSize - 1));
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument document;
    // The document keeps its own copy of the bytes and every parsed line is a view into that copy,
    // so the caller's bytes may go away afterwards.
    ForEachTextLine(document.Keep(std::string(bytes)),
                    [&document](std::string_view line) { document.AddLine(line); });
    return document;
}

std::string_view IniDocument::Keep(std::string text) {
    // A deque's elements stay where they are as it grows and when it moves, and so do the
    // characters of each string.
    return texts_.emplace_back(std::move(text));
}

// A file that is missing and one that cannot be read both give an empty document. Code that means
// to save must use LoadForChange, or an unreadable file could be replaced by a nearly empty one.
IniDocument IniDocument::Load(const std::filesystem::path& file) {
    const auto bytes = ReadWholeFile(file);
    return bytes ? Parse(*bytes) : IniDocument{};
}

// An FNV-1a hash over the lower-cased name: Find skips slots whose hash differs, so names that
// differ only in case must hash alike. The unsigned cast keeps characters above 127 from being
// sign-extended into the upper bits.
std::uint32_t IniDocument::NameIndex::Hash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 16777619u;
    }
    return hash;
}

template <typename NameAt>
std::optional<std::size_t> IniDocument::NameIndex::Find(std::string_view name,
                                                        const NameAt& nameAt) const {
    return Find(name, Hash(name), nameAt);
}

// Walks from the hash's own slot to the next unused one, wrapping at the end. The slots hold
// positions, not names, so nameAt must fetch the name for a position. Add keeps at least half of
// the slots unused, which is what ends the loop.
template <typename NameAt>
std::optional<std::size_t> IniDocument::NameIndex::Find(std::string_view name, std::uint32_t hash,
                                                        const NameAt& nameAt) const {
    // Without slots the mask below would wrap around to the largest number and index past the
    // table.
    if (slots_.empty()) {
        return std::nullopt;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].used; i = (i + 1) & mask) {
        if (slots_[i].hash != hash) {
            continue;
        }
        // Names are mostly looked up as they are written: the exact match is tried first.
        const std::string_view found = nameAt(slots_[i].position);
        if (found == name || EqualIgnoringCase(found, name)) {
            return slots_[i].position;
        }
    }
    return std::nullopt;
}

// Needs a table with an unused slot and a name that is not in it yet; Add sees to both before it
// calls.
void IniDocument::NameIndex::Place(const Slot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].used) {
        i = (i + 1) & mask;
    }
    slots_[i] = slot;
}

template <typename NameAt>
void IniDocument::NameIndex::Add(std::string_view name, std::size_t position,
                                 const NameAt& nameAt) {
    const std::uint32_t hash = Hash(name);
    // The first position of a name stays, so a repeated section or key is never found through the
    // index.
    if (Find(name, hash, nameAt)) {
        return;
    }
    // Sixteen slots take eight names; the ninth makes 18 > 16 and doubles the table to 32. The
    // size stays a power of two, which the masks need, and each old slot is placed anew because
    // its place depends on the mask.
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(16, 2 * old.size()), Slot{});
        for (const Slot& slot : old) {
            if (slot.used) {
                Place(slot);
            }
        }
    }
    Place({static_cast<std::uint32_t>(position), hash, true});
    ++count_;
}

std::optional<std::size_t> IniDocument::Section::FindKey(std::string_view key) const {
    return firstKey.Find(key, KeyOfLine());
}

// The line must already be in lines, since its key is read from there.
void IniDocument::Section::IndexKey(std::size_t line) {
    firstKey.Add(lines[line].Key(), line, KeyOfLine());
}

// Stores offsets into raw instead of further views. For "hp = 10" with valueFrom 4, the trimmed
// value starts at 5 and has length 2. The raw text must outlive the line.
IniDocument::Line IniDocument::KeyLine(std::string_view raw, std::size_t keyStart,
                                       std::size_t keyLength, std::size_t valueFrom) {
    const std::string_view value = TrimSpaces(raw.substr(valueFrom));
    Line line;
    line.raw = raw;
    line.keyStart = static_cast<std::uint32_t>(keyStart);
    line.keyLength = static_cast<std::uint32_t>(keyLength);
    line.valueStart = static_cast<std::uint32_t>(value.data() - raw.data());
    line.valueLength = static_cast<std::uint32_t>(value.size());
    return line;
}

void IniDocument::AddLine(std::string_view line) {
    const LineKind kind = KindOfLine(line);
    if (kind.kind == LineKind::Header) {
        // A repeated header gets a Section of its own, so Text writes it back in place, but the
        // index keeps pointing to the first one and lookups never see the later keys.
        sections_.push_back(Section{line, kind.name, {}, {}, 0});
        firstSection_.Add(kind.name, sections_.size() - 1, SectionName());
        return;
    }
    // Lines before the first header belong to no section: Get cannot find a key there, and Text
    // writes them back first.
    if (sections_.empty()) {
        preamble_.push_back(line);
        return;
    }
    Section& section = sections_.back();
    if (kind.kind != LineKind::Key) {
        section.lines.push_back(Line{line});
        return;
    }
    section.lines.push_back(KeyLine(line, static_cast<std::size_t>(kind.name.data() - line.data()),
                                    kind.name.size(), kind.valueFrom));
    section.IndexKey(section.lines.size() - 1);
    // One past the last key's line, where Set puts a new key. With "a=1", "b=2" and a blank line
    // it is 2, so the new key lands before the blank line.
    section.lastKeyLine = section.lines.size();
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
    const auto found = firstSection_.Find(TrimSpaces(section), SectionName());
    return found ? &sections_[*found] : nullptr;
}

IniDocument::Section& IniDocument::SectionFor(std::string_view section) {
    const std::string_view name = TrimSpaces(section);
    if (const auto found = firstSection_.Find(name, SectionName())) {
        return sections_[*found];
    }
    // The new section's header and name are views, so they are taken from this kept text and not
    // from the caller's argument, which may be gone later.
    const std::string_view header = Keep("[" + std::string(name) + "]");
    sections_.push_back(Section{header, header.substr(1, name.size()), {}, {}, 0});
    firstSection_.Add(name, sections_.size() - 1, SectionName());
    return sections_.back();
}

// A file that exists but cannot be read gives no document, so that a later save does not wipe out
// its contents; a missing file gives an empty document to fill.
std::optional<IniDocument> IniDocument::LoadForChange(const std::filesystem::path& file) {
    if (const auto bytes = ReadWholeFile(file)) {
        return Parse(*bytes);
    }
    if (RegularFileExists(file)) {
        return std::nullopt;
    }
    return IniDocument{};
}

std::string IniDocument::Get(std::string_view section, std::string_view key) const {
    return Keys(section).Get(key);
}

// Looks the section up once for reading several keys. A missing section leaves a null pointer, for
// which Get returns empty texts.
IniDocument::SectionKeys IniDocument::Keys(std::string_view section) const {
    SectionKeys keys;
    keys.section_ = FindSection(section);
    return keys;
}

std::string IniDocument::SectionKeys::Get(std::string_view key) const {
    if (section_ == nullptr) {
        return {};
    }
    const auto line = section_->FindKey(TrimSpaces(key));
    return line ? ValueAsRead(section_->lines[*line].Value()) : std::string();
}

// Gives what Parse and Get would, in one pass without building a document or an index, which suits
// reading a single value.
std::string IniDocument::ValueIn(std::string_view bytes, std::string_view section,
                                 std::string_view key) {
    const std::string_view sectionName = TrimSpaces(section);
    const std::string_view keyName = TrimSpaces(key);
    bool inSection = false;  // in the first section of the name
    while (!bytes.empty()) {
        const std::string_view line = CutLine(bytes);
        const LineKind kind = KindOfLine(line);
        if (kind.kind == LineKind::Header) {
            // The first section of the name has ended. Even if the same name comes again further
            // down, only its first section counts, as in the index.
            if (inSection) {
                return {};
            }
            inSection = EqualIgnoringCase(kind.name, sectionName);
        } else if (inSection && kind.kind == LineKind::Key &&
                   EqualIgnoringCase(kind.name, keyName)) {
            return ValueAsRead(line.substr(kind.valueFrom));
        }
    }
    return {};
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    Section& target = SectionFor(section);
    const std::string_view keyName = TrimSpaces(key);
    const std::string text = OneLineValue(value);
    const auto found = target.FindKey(keyName);
    const bool added = !found;
    // A key already in the file keeps its own spelling: setting "hp" over "HP = 5" writes "HP="
    // and the new value, without the blanks around the sign.
    const std::string_view writtenKey = added ? keyName : target.lines[*found].Key();
    std::string raw;
    raw.reserve(writtenKey.size() + 1 + text.size());
    raw.append(writtenKey);
    raw.push_back('=');
    raw.append(text);
    Line line = KeyLine(Keep(std::move(raw)), 0, writtenKey.size(), writtenKey.size() + 1);
    if (!added) {
        // The line keeps its position and its key, so the index needs no change.
        target.lines[*found] = std::move(line);
        return;
    }
    // Only lines without keys follow lastKeyLine, so no key's index moves.
    target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(target.lastKeyLine),
                        std::move(line));
    // At this moment lastKeyLine is the new line's own index; only after indexing does it move one
    // past it.
    target.IndexKey(target.lastKeyLine);
    ++target.lastKeyLine;
}

// Writes the lines before the first header, then each section in order. Every line gets a carriage
// return and line feed, so a file with bare line feeds or an unfinished last line comes out
// changed there. The first pass only adds up the size, to reserve the memory once.
std::string IniDocument::Text() const {
    std::size_t size = 0;
    for (const auto& line : preamble_) {
        size += line.size() + 2;
    }
    for (const Section& section : sections_) {
        size += section.header.size() + 2;
        for (const Line& line : section.lines) {
            size += line.raw.size() + 2;
        }
    }
    std::string text;
    text.reserve(size);
    const auto put = [&text](std::string_view line) {
        text.append(line);
        text.append("\r\n");
    };
    for (const auto& line : preamble_) {
        put(line);
    }
    for (const Section& section : sections_) {
        put(section.header);
        for (const Line& line : section.lines) {
            put(line.raw);
        }
    }
    return text;
}

bool IniDocument::Save(const std::filesystem::path& file, FileSync sync) const {
    return ReplaceFile(file, Text(), sync);
}

// Appends without looking back, so callers must hand over all keys of a section together.
// Returning to an earlier section writes a second header of that name, whose keys IniDocument does
// not find; likewise a repeated key is written twice and the first one is read.
void IniTextBuilder::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view name = TrimSpaces(section);
    if (!started_ || name != section_) {
        text_.append("[").append(name).append("]\r\n");
        section_ = name;
        started_ = true;
    }
    text_.append(TrimSpaces(key)).append("=");
    AppendOneLineValue(text_, value);
    text_.append("\r\n");
}

// Compares line by line and lets only the values differ: "hp=10" matches "hp=25" but neither
// "mp=10" nor "hp =10", as case and blanks count.
bool SameKeyLayout(std::string_view first, std::string_view second) {
    while (!first.empty() && !second.empty()) {
        const std::string_view a = CutLine(first);
        const std::string_view b = CutLine(second);
        const std::size_t equals = a.find('=');
        const bool header = !a.empty() && a.front() == '[';
        // The condition of the choice is the whole "header or no equals sign" test. Such lines
        // must be equal in full; the others need only agree up to and including the "=".
        if (header || equals == std::string_view::npos ? a != b
                                                       : !b.starts_with(a.substr(0, equals + 1))) {
            return false;
        }
    }
    // Both texts must run out together; further lines in one of them are a difference.
    return first.empty() && second.empty();
}

std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key) {
    const auto bytes = ReadWholeFile(file);
    return bytes ? IniDocument::ValueIn(*bytes, section, key) : std::string();
}

// Each call reads and rewrites the whole file, so several values are cheaper set on one document
// and saved once.
bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value) {
    auto document = IniDocument::LoadForChange(file);
    if (!document) {
        return false;
    }
    document->Set(section, key, value);
    return document->Save(file);
}

// A folder gives false, since only regular files count.
bool PathExists(std::string_view name, bool isFullPath) {
    return RegularFileExists(isFullPath ? std::filesystem::path(name) : PathInProgramFolder(name));
}
