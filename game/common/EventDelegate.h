#pragma once
// EventDelegate: a callback stored in scene data as a named operation, a target object and texts
// for its parameters, so a designer adds one in a data file without code:
//   {"target": "Windmill", "method": "SetActive", "parameters": ["false"]}
// Operations are registered once by name (NamedOperations::Register) with the type name of what
// they act on and a handler that reads the parameter texts. The target is looked up by object name
// when the callback runs ("" means the object whose component runs it). Registering a name again
// replaces the handler.
//
//   NamedOperations::Register("OnGamePaused", "UIManager", [](rb::GameObject*, const Args&) { ... });
//   EventDelegate ev{"", "OnGamePaused", {}};
//   ev.Invoke(&self);
#include <functional>
#include <string>
#include <vector>

#include "core/Core.h"

struct EventDelegate {
    std::string target;
    std::string method;
    std::vector<std::string> parameters;

    // Runs the operation on the target; false (logged) when the operation or the target is unknown
    // or a parameter does not read.
    bool Invoke(rb::GameObject* self) const;
    // The type name of what the operation acts on ("" for an unknown operation).
    std::string TargetTypeName() const;
    bool empty() const { return method.empty(); }
};

class NamedOperations {
  public:
    using Args = std::vector<std::string>;
    // Throws std::invalid_argument when the texts do not fit the operation.
    using Handler = std::function<void(rb::GameObject* target, const Args& args)>;
    struct Operation {
        std::string typeName;
        Handler handler;
        // How many parameter texts the operation takes.
        size_t parameterCount = 0;
    };

    static void Register(const std::string& name, std::string typeName, size_t parameterCount,
                         Handler handler);
    static const Operation* Find(const std::string& name);
    // Every registered name, sorted (for error messages and tools).
    static std::vector<std::string> Names();

    // Readers for parameter texts; they throw std::invalid_argument naming the text.
    static bool Bool(const std::string& text);
    static float Float(const std::string& text);
    static int Int(const std::string& text);
    // "x,y,z" or "x y z".
    static rb::Vec3 Vector(const std::string& text);

    // Registers the operations of the shared components (SetActive, transforms, animations, loops,
    // slow motion, tiles): called by the game scene once; safe to call again.
    static void RegisterCommon();
};
