// INI documents: parsing, lookup without regard to case, in-place changes, one write per save.
#include "common/ini_file.h"

#include "common/ascii_case.h"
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

std::size_t IniDocument::NameHash::operator()(std::string_view name) const {
    std::size_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
    }
    return hash;
}

bool IniDocument::NameEqual::operator()(std::string_view a, std::string_view b) const {
    return EqualIgnoringCase(a, b);
}

IniDocument::Line IniDocument::KeyLine(std::string raw, std::size_t keyStart, std::size_t keyLength,
                                       std::size_t valueFrom) {
    const std::string_view value = TrimSpaces(std::string_view(raw).substr(valueFrom));
    Line line;
    line.keyStart = static_cast<std::uint32_t>(keyStart);
    line.keyLength = static_cast<std::uint32_t>(keyLength);
    line.valueStart = static_cast<std::uint32_t>(value.data() - raw.data());
    line.valueLength = static_cast<std::uint32_t>(value.size());
    line.raw = std::move(raw);
    return line;
}

void IniDocument::AddLine(std::string_view line) {
    const std::string_view content = TrimSpaces(line);
    if (!content.empty() && content.front() == '[') {
        std::string_view name = content.substr(1);
        name = TrimSpaces(name.substr(0, name.find(']')));
        firstSection_.try_emplace(std::string(name), sections_.size());
        sections_.push_back(Section{std::string(line), {}, {}, 0});
        return;
    }
    if (sections_.empty()) {
        preamble_.emplace_back(line);
        return;
    }
    Section& section = sections_.back();
    const std::size_t equals = line.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? std::string_view() : TrimSpaces(line.substr(0, equals));
    if (key.empty()) {
        section.lines.push_back(Line{std::string(line)});
        return;
    }
    section.firstKey.try_emplace(std::string(key), section.lines.size());
    section.lines.push_back(KeyLine(std::string(line),
                                    static_cast<std::size_t>(key.data() - line.data()), key.size(),
                                    equals + 1));
    section.lastKeyLine = section.lines.size();
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
    const auto found = firstSection_.find(TrimSpaces(section));
    return found == firstSection_.end() ? nullptr : &sections_[found->second];
}

IniDocument::Section& IniDocument::SectionFor(std::string_view section) {
    const std::string_view name = TrimSpaces(section);
    if (const auto found = firstSection_.find(name); found != firstSection_.end()) {
        return sections_[found->second];
    }
    firstSection_.emplace(std::string(name), sections_.size());
    sections_.push_back(Section{"[" + std::string(name) + "]", {}, {}, 0});
    return sections_.back();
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
    const auto line = found->firstKey.find(TrimSpaces(key));
    if (line == found->firstKey.end()) {
        return {};
    }
    std::string_view value = found->lines[line->second].Value();
    // The Windows reader drops one pair of matching quotes around a value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, IniValueBufferSize - 1));
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    Section& target = SectionFor(section);
    const std::string_view keyName = TrimSpaces(key);
    const std::string text = OneLineValue(value);
    const auto found = target.firstKey.find(keyName);
    const bool added = found == target.firstKey.end();
    const std::string_view writtenKey = added ? keyName : target.lines[found->second].Key();
    std::string raw;
    raw.reserve(writtenKey.size() + 1 + text.size());
    raw.append(writtenKey);
    raw.push_back('=');
    raw.append(text);
    Line line = KeyLine(std::move(raw), 0, writtenKey.size(), writtenKey.size() + 1);
    if (!added) {
        target.lines[found->second] = std::move(line);
        return;
    }
    // Only lines without keys follow lastKeyLine, so no key's index moves.
    target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(target.lastKeyLine),
                        std::move(line));
    target.firstKey.emplace(std::string(keyName), target.lastKeyLine);
    ++target.lastKeyLine;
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

void IniTextBuilder::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view name = TrimSpaces(section);
    if (!started_ || name != section_) {
        text_.append("[").append(name).append("]\r\n");
        section_ = name;
        started_ = true;
    }
    text_.append(TrimSpaces(key)).append("=").append(OneLineValue(value)).append("\r\n");
}

bool SameKeyLayout(std::string_view first, std::string_view second) {
    const auto a = TextLines(first);
    const auto b = TextLines(second);
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t equals = a[i].find('=');
        const bool header = !a[i].empty() && a[i].front() == '[';
        if (header || equals == std::string_view::npos
                ? a[i] != b[i]
                : !b[i].starts_with(a[i].substr(0, equals + 1))) {
            return false;
        }
    }
    return true;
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
