/*
 * Implements the non-template helpers of Util on top of a few file-local functions.
 * RemoveWhitespace decodes its text with DecodeUtf8 and tests each code point, GetColor goes
 * through TryParseHtmlString, and ColorMatchs compares channels after Channel8 has rounded them.
 * Vibrate picks the platform's route and hands iPhones to VibrateiOS. The only state kept between
 * calls is the random generator behind rng().
 */
#include "game/common/Util.h"

#include <cctype>
#include <cmath>

#include "input/Input.h"
#include "services/Haptics.h"
#include "services/PlatformInfo.h"
#include "ui/EventSystem.h"

namespace {

// The range from U+2000 stops at U+200A, so the zero-width space U+200B is not matched and stays
// in the text.
bool IsUnicodeWhitespace(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Decodes one UTF-8 sequence at s[i]; returns its length (0 when it is not valid UTF-8).
size_t DecodeUtf8(const std::string& s, size_t i, uint32_t& cp) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could turn negative and be
    // widened with its high bits set.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c0 = b(i);
    size_t len = 0;
    if (c0 < 0x80) {
        cp = c0;
        return 1;
    } else if ((c0 & 0xE0) == 0xC0) {
        len = 2;
        // The masks strip the length bits from the lead byte, and each following byte adds six
        // bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9, the letter é.
        cp = c0 & 0x1F;
    } else if ((c0 & 0xF0) == 0xE0) {
        len = 3;
        cp = c0 & 0x0F;
    } else if ((c0 & 0xF8) == 0xF0) {
        len = 4;
        cp = c0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string is rejected here, before the loop could read
    // past it.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    return len;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    unsigned rgb;
};
// Names must be lower case, since the lookup lowers only the text it is given.
constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},  {"grey", 0x808080},
    {"gray", 0x808080},      {"black", 0x000000},  {"orange", 0xFFA500},  {"brown", 0xA52A2A},
    {"maroon", 0x800000},    {"green", 0x008000},  {"olive", 0x808000},   {"navy", 0x000080},
    {"teal", 0x008080},      {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
};

// 0.5 becomes 127.5 and rounds to the even 128. The limit is applied after rounding, so 1.2 gives
// 306 and then 255, the same as 1.0.
int Channel8(float v) {
    const long r = std::lrint(static_cast<double>(v) * 255.0);  // the default rounding: half to even
    return static_cast<int>(std::clamp(r, 0L, 255L));
}

}  // namespace

std::mt19937& Util::rng() {
    // Seeded from the engine's real-time clock when the generator is first used.
    static std::mt19937 rng([] {
        // The seed is the clock in microseconds: 2.5 s gives 2500000. The cast to 32 bits wraps
        // after about 4295 s. With no engine running the seed is 0, so the sequence is the same on
        // each run.
        const double seconds = rb::Engine::CurrentOrNull() ? rb::Time::realtimeSinceStartup() : 0.0;
        return static_cast<uint32_t>(std::llround(seconds * 1e6));
    }());
    return rng;
}

std::string Util::RemoveWhitespace(const std::string& input) {
    std::string out;
    out.reserve(input.size());
    for (size_t i = 0; i < input.size();) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8(input, i, cp);
        // An undecodable byte is copied alone and decoding resumes at the very next byte, so one
        // bad byte cannot swallow the valid characters after it.
        if (len == 0) {
            out.push_back(input[i]);
            ++i;
            continue;
        }
        if (!IsUnicodeWhitespace(cp)) out.append(input, i, len);
        i += len;
    }
    return out;
}

void Util::trace(const std::string& str, bool /*sendToLogger*/) {
    rb::Log::Info("util", str);
}

// The colour is assigned only after its text has been accepted, so callers can preset a fallback
// and ignore the result, as GetColor does.
bool Util::TryParseHtmlString(const std::string& text, rb::Color& color) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        std::string lower;
        // std::tolower is undefined for negative values other than EOF, hence the cast for bytes
        // above 0x7F.
        for (char c : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        for (const NamedColor& n : kNamedColors)
            if (lower == n.name) {
                color = rb::Color::Hex(n.rgb, 1);
                return true;
            }
        return false;
    }
    const std::string digits = text.substr(1);
    // All digits are checked first, so the sums below never see HexDigit's -1.
    for (char c : digits)
        if (HexDigit(c) < 0) return false;
    // Alpha starts at 1 and keeps that value when the text has only 3 or 6 digits.
    float ch[4] = {0, 0, 0, 1};
    if (digits.size() == 3 || digits.size() == 4) {
        // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, and F becomes 255.
        for (size_t k = 0; k < digits.size(); ++k)
            ch[k] = static_cast<float>(HexDigit(digits[k]) * 17) / 255.0f;
    } else if (digits.size() == 6 || digits.size() == 8) {
        for (size_t k = 0; k < digits.size() / 2; ++k)
            ch[k] = static_cast<float>(HexDigit(digits[2 * k]) * 16 + HexDigit(digits[2 * k + 1])) / 255.0f;
    } else {
        return false;
    }
    color = rb::Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

rb::Color Util::GetColor(const std::string& hex, double alpha) {
    rb::Color c = rb::Color::Black();
    TryParseHtmlString("#" + hex, c);
    // Alpha is set last, so alpha digits in the text have no effect, and a rejected text yields
    // black with the requested alpha.
    c.a = static_cast<float>(alpha);
    return c;
}

void Util::SetLayerRecursively(rb::GameObject& go, int layerNumber) {
    go.layer = layerNumber;
    for (rb::Transform* child : go.transform().Children())
        SetLayerRecursively(child->gameObject(), layerNumber);
}

// v.y is ignored. With an angle of pi/2, (1, 0, 0) becomes about (0, 1, 0) and (0, 0, 1) becomes
// about (-1, 0, 0).
rb::Vec3 Util::Rotate(rb::Vec3 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.z * s, v.x * s + v.z * c, 0};
}

int Util::Rand(int amt) {
    return rb::Random::Range(0, amt);
}

bool Util::IsPointerOverUIObject() {
    rb::Vec2 pointer;
    // The count is tested before touch 0 is read; the mouse is used only when no finger is down.
    if (rb::Input::touchCount() > 0) {
        pointer = rb::Input::GetTouch(0).position;
    } else {
        const rb::Vec3 m = rb::Input::mousePosition();
        pointer = {m.x, m.y};
    }
    return rb::EventSystem::current().IsPointerOverGameObject(pointer);
}

// Comparing the rounded channels lets tiny float differences pass: 0.5 and 0.501 both give 128.
bool Util::ColorMatchs(rb::Color colA, rb::Color colB) {
    return Channel8(colA.r) == Channel8(colB.r) && Channel8(colA.g) == Channel8(colB.g) &&
           Channel8(colA.b) == Channel8(colB.b);
}

// Outside iPhones the kind travels as its plain number, so renumbering HapticTypes changes what is
// requested from the haptics layer.
void Util::Vibrate(HapticTypes type) {
    if (rb::PlatformInfo::Current() == rb::RuntimePlatform::IPhone)
        VibrateiOS(type);
    else
        rb::Haptics::Play(static_cast<int>(type));
}

void Util::VibrateiOS(HapticTypes type) {
    using rb::IosHaptic;
    switch (type) {
        case HapticTypes::Selection:
            return rb::Haptics::PlayIos(IosHaptic::Selection);
        case HapticTypes::Success:
            return rb::Haptics::PlayIos(IosHaptic::NotificationSuccess);
        case HapticTypes::Warning:
            return rb::Haptics::PlayIos(IosHaptic::NotificationWarning);
        case HapticTypes::Failure:
            return rb::Haptics::PlayIos(IosHaptic::NotificationError);
        case HapticTypes::LightImpact:
            return rb::Haptics::PlayIos(IosHaptic::ImpactLight);
        case HapticTypes::MediumImpact:
            return rb::Haptics::PlayIos(IosHaptic::ImpactMedium);
        case HapticTypes::HeavyImpact:
            return rb::Haptics::PlayIos(IosHaptic::ImpactHeavy);
    }
    // Reached only by a value matching none of the cases, such as a number cast to HapticTypes; it
    // is logged and nothing is played.
    rb::Log::Warning("haptics", "unknown haptic kind " + std::to_string(static_cast<int>(type)) + " ignored");
}
