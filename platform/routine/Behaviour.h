#pragma once
// Behaviour: a component that can run routines. Game components derive from Script<Derived>, which
// also gives them a field-by-field copy for templates.
#include "core/Component.h"
#include "routine/Routine.h"

namespace rb {

// A started routine, for StopCoroutine. Empty when the routine ended at once or was not started.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Behaviour : public Component {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o) {}
    ~Behaviour() override;

    // Runs the routine at once up to its first wait. A component that is not active and enabled
    // cannot start routines (an error is logged and the routine is dropped).
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();
    // Routines of this component that have not ended.
    int RunningCoroutines() const;
    bool IsRunning(Coroutine c) const;

  protected:
    void StopComponentWork() override { StopAllCoroutines(); }

  private:
    // Set by StartCoroutine and cleared when every routine is stopped: most components never start
    // one, and stopping them (on each disable or destroy) then needs no search of the routines.
    bool mayHaveRoutines = false;
};

template <class Derived, class Base = Behaviour>
using Script = Cloneable<Derived, Base>;

}  // namespace rb
