// INI documents: parsing, lookup without regard to case, in-place changes, one write per save.
#include "common/ini_file.h"

#include "common/program_folder.h"

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// What a value may hold so that it stays on its own line and reads back as written.
std::string OneLineValue(std::string_view value) {
    std::string line(value.substr(0, value.find('\0')));
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument document;
    for (std::string_view line : TextLines(bytes)) {
        document.AddLine(line);
    }
    return document;
}

IniDocument IniDocument::Load(const std::filesystem::path& file) {
    const auto bytes = ReadWholeFile(file);
    return bytes ? Parse(*bytes) : IniDocument{};
}

void IniDocument::AddLine(std::string_view line) {
    const std::string_view content = TrimSpaces(line);
    if (!content.empty() && content.front() == '[') {
        std::string_view name = content.substr(1);
        name = TrimSpaces(name.substr(0, name.find(']')));
        firstSection_.try_emplace(Lower(name), sections_.size());
        sections_.push_back(Section{std::string(line), {}, {}, 0});
        return;
    }
    if (sections_.empty()) {
        preamble_.emplace_back(line);
        return;
    }
    Section& section = sections_.back();
    const std::size_t equals = content.find('=');
    const std::string_view key = equals == std::string_view::npos
                                     ? std::string_view()
                                     : TrimSpaces(content.substr(0, equals));
    if (key.empty()) {
        section.lines.push_back(Line{std::string(line), {}, {}});
        return;
    }
    section.firstKey.try_emplace(Lower(key), section.lines.size());
    section.lines.push_back(Line{std::string(line), std::string(key),
                                 std::string(TrimSpaces(content.substr(equals + 1)))});
    section.lastKeyLine = section.lines.size();
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
    const auto found = firstSection_.find(Lower(TrimSpaces(section)));
    return found == firstSection_.end() ? nullptr : &sections_[found->second];
}

IniDocument::Section& IniDocument::SectionFor(std::string_view section) {
    const std::string name(TrimSpaces(section));
    const auto [found, added] = firstSection_.try_emplace(Lower(name), sections_.size());
    if (added) {
        sections_.push_back(Section{"[" + name + "]", {}, {}, 0});
    }
    return sections_[found->second];
}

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
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return {};
    }
    const auto line = found->firstKey.find(Lower(TrimSpaces(key)));
    if (line == found->firstKey.end()) {
        return {};
    }
    std::string_view value = found->lines[line->second].value;
    // The Windows reader drops one pair of matching quotes around a value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, IniValueBufferSize - 1));
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    Section& target = SectionFor(section);
    const std::string keyName(TrimSpaces(key));
    const std::string text = OneLineValue(value);
    const auto [found, added] = target.firstKey.try_emplace(Lower(keyName), target.lastKeyLine);
    if (added) {
        // Only lines without keys follow lastKeyLine, so no key's index moves.
        target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(target.lastKeyLine),
                            Line{keyName + "=" + text, keyName, std::string(TrimSpaces(text))});
        ++target.lastKeyLine;
        return;
    }
    Line& line = target.lines[found->second];
    line.raw = line.key + "=" + text;
    line.value = std::string(TrimSpaces(text));
}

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

std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key) {
    return IniDocument::Load(file).Get(section, key);
}

bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value) {
    auto document = IniDocument::LoadForChange(file);
    if (!document) {
        return false;
    }
    document->Set(section, key, value);
    return document->Save(file);
}

bool PathExists(std::string_view name, bool isFullPath) {
    return RegularFileExists(isFullPath ? std::filesystem::path(name) : PathInProgramFolder(name));
}
