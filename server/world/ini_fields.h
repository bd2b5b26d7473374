// Moving record fields to and from the keys of one INI section, with the server's number forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/fixed_text.h"
#include "common/ini_file.h"
#include "common/number_text.h"

// How a number key is read. Value reading takes the leading number (0 when there is none) and
// stores it when it fits the field; strict reading stores only a value that is wholly a number,
// and leaves the field as it was otherwise.
enum class NumberReading { Value, Strict };

// How a number key is written: with one blank before a number that is not negative (account and
// class files), or as plain decimal text (the other catalogues).
enum class NumberForm { Blanked, Plain };

// " 5", " 0", "-3".
inline std::string BlankedNumberText(std::int64_t value) {
    return value < 0 ? NumberText(value) : " " + NumberText(value);
}

// Reads keys of one section into fields. Record field lists are written once as templates over
// a reader or a writer, so that reading and writing follow the same keys in the same order.
class IniFieldReader {
  public:
    IniFieldReader(const IniDocument& document, std::string_view section, NumberReading reading)
        : keys_(document.Keys(section)), reading_(reading) {}

    template <std::size_t N>
    void Text(std::string_view key, FixedText<N>& field) {
        field = keys_.Get(key);
    }
    template <typename T>
    void Number(std::string_view key, T& field) {
        Number(key, field, reading_);
    }
    template <typename T>
    void Number(std::string_view key, T& field, NumberReading reading) {
        const std::string text = keys_.Get(key);
        const auto value =
            reading == NumberReading::Value ? LeadingNumber(text) : StrictNumber(text);
        if (const auto fitted = FitToWidth<T>(value)) {
            field = *fitted;
        }
    }

  private:
    IniDocument::SectionKeys keys_;  // of a document that outlives the reader
    NumberReading reading_;
};

// Writes fields into keys of one section of a document or of a text being built.
template <typename Target>
class IniFieldWriter {
  public:
    IniFieldWriter(Target& document, std::string section, NumberForm form)
        : document_(document), section_(std::move(section)), form_(form) {}

    template <std::size_t N>
    void Text(std::string_view key, const FixedText<N>& field) {
        document_.Set(section_, key, field.Trimmed());
    }
    template <typename T>
    void Number(std::string_view key, const T& field, NumberReading = NumberReading::Value) {
        const auto value = static_cast<std::int64_t>(field);
        document_.Set(section_, key,
                      form_ == NumberForm::Blanked ? BlankedNumberText(value) : NumberText(value));
    }

  private:
    Target& document_;
    std::string section_;
    NumberForm form_;
};
