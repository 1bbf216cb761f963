#pragma once
// One record's fields in a line-oriented "key = value" file, described once: the start of the
// line exactly as written (the key, the padding that lines its '=' up with its neighbours, " = "),
// how the value is formatted, and how a value is read back leniently with its fallback. A file's
// reader and writer both loop over the same table, so a key cannot be written under one name and
// read under another, or be forgotten by one of them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/TextValues.h"

// What reading one entry needs besides its value: where it is, so that a number that is not
// finite or out of range is told with its section and key, and the folder a relative path in the
// file is resolved against.
struct FieldReading {
    std::string folder;
    std::string section;
    std::string key;
    OutOfRangeNumbers numbers;
    void Note(const std::string& value, const std::string& used) { numbers.Add(section, key, value, used); }
};

// What writing needs: the folder the file is written into (paths are written relative to it).
struct FieldWriting {
    std::string folder;
};

template <class R>
struct Field {
    // The start of the line as written: the key, its padding and " = " ("ventWidth        = ").
    std::string_view written;
    // The value's text; nothing leaves the line out (an unset optional, a pin of its own).
    std::function<std::optional<std::string>(const R&, const FieldWriting&)> write;
    // Stores a value read from the file. It never fails: an unusable value falls back.
    std::function<void(R&, const std::string& value, FieldReading&)> read;

    // The key a reader matches exactly (case-sensitive): the written text before its padding.
    std::string_view Key() const { return written.substr(0, written.find_first_of(" =")); }
};

template <class R>
using FieldTable = std::vector<Field<R>>;

// Each record's table; the owners of the files specialise it beside their code
// (project/ProjectFields.h, fixture/FixtureFields.h).
template <class R>
const FieldTable<R>& FieldsOf();

// Reads one entry into `record` through the first field of that key; false when the table has
// none (an unknown key, which is ignored).
template <class R>
bool ReadField(const FieldTable<R>& table, R& record, const std::string& key, const std::string& value,
               FieldReading& reading) {
    for (const Field<R>& field : table)
        if (field.Key() == key) {
            reading.key = key;
            field.read(record, value, reading);
            return true;
        }
    return false;
}

// Where the entries of the section being read go: one record, through its table, or nowhere
// (before the first header and in a section the file does not know).
class SectionTarget {
public:
    template <class R>
    R& Into(R& record) {
        read = [&record](const std::string& key, const std::string& value, FieldReading& reading) {
            return ReadField(FieldsOf<R>(), record, key, value, reading);
        };
        return record;
    }
    void Clear() { read = nullptr; }
    // False when no record is being read or its table has no such key.
    bool Read(const std::string& key, const std::string& value, FieldReading& reading) const {
        return read && read(key, value, reading);
    }

private:
    std::function<bool(const std::string&, const std::string&, FieldReading&)> read;
};

// Appends the record's lines in table order, each the written key, the value and LF; false when
// every line was left out.
template <class R>
bool WriteFields(std::string& out, const FieldTable<R>& table, const R& record, const FieldWriting& writing) {
    bool any = false;
    for (const Field<R>& field : table)
        if (const std::optional<std::string> value = field.write(record, writing)) {
            out.append(field.written).append(*value).append("\n");
            any = true;
        }
    return any;
}

// A section: its header line and the record's lines. Every section but a file's first is
// preceded by an empty line (`first`). With `skipWhenEmpty`, a record that writes no line writes
// no header either.
template <class R>
void WriteSection(std::string& out, const std::string& name, const FieldTable<R>& table, const R& record,
                  const FieldWriting& writing, bool first = false, bool skipWhenEmpty = false) {
    std::string lines;
    if (!WriteFields(lines, table, record, writing) && skipWhenEmpty) return;
    out.append(first ? "[" : "\n[").append(name).append("]\n").append(lines);
}

// Walks the lines of such a file: blanks are trimmed at both ends, empty lines and those beginning
// with '#' are skipped (a '#' later in a line is part of the value). A line beginning with '['
// is a header, named by the line without its first and its last character (whatever that is),
// trimmed again. Any other line is an entry when it holds a '=': the key before the first one and
// the value after it, both trimmed; a line without one is skipped.
void ForEachSectionLine(std::string_view text, const std::function<void(const std::string& name)>& header,
                        const std::function<void(const std::string& key, const std::string& value)>& entry);

// ---------- the value kinds ----------

// The readings of a number as the files take it: the leading number of the value (trailing text
// ignored); nothing when there is none. Present but not finite or out of range is told through
// `reading` with the value used instead.
std::optional<float> ReadFloatValue(const std::string& value, FieldReading& reading, const std::string& used);
std::optional<double> ReadDoubleValue(const std::string& value, FieldReading& reading, const std::string& used);
// A 32-bit integer; `fallback` when there is none or it does not fit.
int ReadIntValue(const std::string& value, FieldReading& reading, int fallback);
// True for exactly "true", "1" or "yes".
bool ReadBoolValue(const std::string& value);

// The builders of R's fields. A member may be one of a base of R (a gate's SurfaceAttachment).
template <class R>
struct FieldsFor {
    // A float as a default output stream prints it (six significant digits); an unusable value
    // reads as `fallback`.
    template <class C>
    static Field<R> Float(std::string_view written, float C::*member, float fallback) {
        return {written, [member](const R& r, const FieldWriting&) { return std::optional(FormatGeneral(r.*member)); },
                [member, fallback](R& r, const std::string& value, FieldReading& reading) {
                    r.*member = ReadFloatValue(value, reading, FormatGeneral(fallback)).value_or(fallback);
                }};
    }
    // A float whose unusable value keeps what the record holds at that moment.
    template <class C>
    static Field<R> KeptFloat(std::string_view written, float C::*member) {
        return {written, [member](const R& r, const FieldWriting&) { return std::optional(FormatGeneral(r.*member)); },
                [member](R& r, const std::string& value, FieldReading& reading) {
                    if (const auto v = ReadFloatValue(value, reading, FormatGeneral(r.*member))) r.*member = *v;
                }};
    }
    // A double with `precision` significant digits; an unusable value keeps what the record holds.
    template <class C>
    static Field<R> KeptDouble(std::string_view written, double C::*member, int precision) {
        return {written,
                [member, precision](const R& r, const FieldWriting&) {
                    return std::optional(FormatGeneral(r.*member, precision));
                },
                [member, precision](R& r, const std::string& value, FieldReading& reading) {
                    if (const auto v = ReadDoubleValue(value, reading, FormatGeneral(r.*member, precision)))
                        r.*member = *v;
                }};
    }
    template <class C>
    static Field<R> Int(std::string_view written, int C::*member, int fallback) {
        return {written, [member](const R& r, const FieldWriting&) { return std::optional(std::to_string(r.*member)); },
                [member, fallback](R& r, const std::string& value, FieldReading& reading) {
                    r.*member = ReadIntValue(value, reading, fallback);
                }};
    }
    // "true" or "false".
    template <class C>
    static Field<R> Bool(std::string_view written, bool C::*member) {
        return {written,
                [member](const R& r, const FieldWriting&) {
                    return std::optional<std::string>(r.*member ? "true" : "false");
                },
                [member](R& r, const std::string& value, FieldReading&) { r.*member = ReadBoolValue(value); }};
    }
    // Text as it stands (the reader has trimmed its blanks).
    template <class C>
    static Field<R> Text(std::string_view written, std::string C::*member) {
        return {written, [member](const R& r, const FieldWriting&) { return std::optional(r.*member); },
                [member](R& r, const std::string& value, FieldReading&) { r.*member = value; }};
    }
    // An optional float, written only when set; an unusable value leaves it as it was (an unset
    // one stays unset).
    template <class C>
    static Field<R> OptionalFloat(std::string_view written, std::optional<float> C::*member) {
        return {written,
                [member](const R& r, const FieldWriting&) {
                    return (r.*member) ? std::optional(FormatGeneral(*(r.*member))) : std::nullopt;
                },
                [member](R& r, const std::string& value, FieldReading& reading) {
                    const std::optional<float>& now = r.*member;
                    if (const auto v = ReadFloatValue(value, reading, now ? FormatGeneral(*now) : "unset"))
                        r.*member = *v;
                }};
    }
    // Optional text, written only when set; any value sets it (an empty one to the empty text).
    template <class C>
    static Field<R> OptionalText(std::string_view written, std::optional<std::string> C::*member) {
        return {written, [member](const R& r, const FieldWriting&) { return r.*member; },
                [member](R& r, const std::string& value, FieldReading&) { r.*member = value; }};
    }
    // A field of a record R holds as a member (the placement of a project's object).
    template <class S>
    static Field<R> Nested(S R::*member, const Field<S>& field) {
        return {field.written,
                [member, write = field.write](const R& r, const FieldWriting& w) { return write(r.*member, w); },
                [member, read = field.read](R& r, const std::string& value, FieldReading& reading) {
                    read(r.*member, value, reading);
                }};
    }
    // The field, written only when `when` holds for the record; always read.
    static Field<R> WrittenWhen(bool (*when)(const R&), Field<R> field) {
        field.write = [when, write = std::move(field.write)](const R& r, const FieldWriting& w) {
            return when(r) ? write(r, w) : std::nullopt;
        };
        return field;
    }
};
