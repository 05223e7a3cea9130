#pragma once
// JsonFields: reads the fields of one JSON object of a data file into component fields, by name.
// A missing field keeps the value it has (the class default); a field of the wrong type, a value
// out of range or a field nobody reads (a misspelt name) is an error that names the file and the
// field's path, for example "data/game.json: GameController._RopeWidth: expected a number, found a
// text". Errors are thrown as JsonFieldError and caught by whoever loads the file.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Math.h"
#include "game/common/RangeTypes.h"

struct JsonFieldError {
    std::string field;
    std::string message;
};

class JsonFields {
  public:
    // `path` is the object's own path in the file ("" for the top level).
    JsonFields(const nlohmann::json& object, std::string path);

    const std::string& path() const { return objectPath; }
    bool Has(const char* key) const;

    void Read(const char* key, float& out);
    void Read(const char* key, int& out);
    void Read(const char* key, bool& out);
    void Read(const char* key, std::string& out);
    void Read(const char* key, rb::Vec2& out);
    void Read(const char* key, rb::Vec3& out);
    // [r, g, b] or [r, g, b, a], each 0..1.
    void Read(const char* key, rb::Color& out);
    // {"min": .., "max": ..}
    void Read(const char* key, MinMaxFloat& out);
    void Read(const char* key, MinMaxInt& out);
    // An array of numbers (any length) or of texts.
    void Read(const char* key, std::vector<float>& out);
    void Read(const char* key, std::vector<std::string>& out);
    // An array of colours, each [r, g, b] or [r, g, b, a].
    void Read(const char* key, std::vector<rb::Color>& out);
    // The names of the object's fields, sorted (for objects keyed by name).
    std::vector<std::string> Keys() const;
    // A number that must be at least `min`.
    void ReadAtLeast(const char* key, float& out, float min);
    void ReadAtLeast(const char* key, int& out, int min);

    // A nested object; an empty object when the key is missing.
    JsonFields Object(const char* key);
    // The elements of an array of objects; empty when the key is missing.
    std::vector<JsonFields> Objects(const char* key);

    // Every field of the object must have been read.
    void Finish() const;

    [[noreturn]] void Fail(const char* key, const std::string& message) const;
    // The number `v` (of field `key`) as a float, or a failure when it is out of range.
    static float InFloatRange(const JsonFields& f, const char* key, const nlohmann::json& v);

  private:
    const nlohmann::json* Get(const char* key);
    std::string FieldPath(const char* key) const;

    const nlohmann::json* object;
    std::string objectPath;
    // The values read so far (by their place in the document): cheaper to keep and compare than
    // their keys, and the tuning is read again with every scene load.
    std::vector<const nlohmann::json*> used;
};
