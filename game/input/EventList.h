#pragma once
// Handler<Args...> and EventList<Args...>: the game's static input events. A handler is a free
// function, a member function bound to an object, or any callable registered under an owner key;
// two handlers are equal when they would call the same function on the same object (or share the
// owner key), so a subscriber removes exactly what it added:
//
//   TouchManager::OnTouchDown.Add(TouchEvent::Bind<&GameController::OnInputDown>(this));
//   TouchManager::OnTouchDown.Remove(TouchEvent::Bind<&GameController::OnInputDown>(this));
//
// Handlers run in the order they were added. Raise() calls a snapshot of the list, so a handler
// may add or remove handlers (its own included) while the event is being raised; the change
// applies from the next raise. Adding and removing (at scene loads) make a new list rather than
// change the shared one, so that a raise (every frame a finger is down) copies nothing.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class Handler {
  public:
    using FreeFunction = void (*)(Args...);

    Handler() = default;
    // A free function (a lambda without captures converts with a unary +: Handler(+[](...) {})).
    Handler(FreeFunction fn) : freeFn(fn), call([fn](Args... a) { fn(a...); }) {}
    // Any callable, told apart by `owner`: removing by an equal key removes it.
    Handler(const void* owner, std::function<void(Args...)> fn) : target(owner), call(std::move(fn)) {}

    // `Method` called on `obj`.
    template <auto Method, class T>
    static Handler Bind(T* obj) {
        Handler h;
        h.target = obj;
        h.method = &MethodKey<Method>::key;
        h.call = [obj](Args... a) { (obj->*Method)(a...); };
        return h;
    }

    void operator()(Args... a) const {
        if (call) call(a...);
    }
    explicit operator bool() const { return static_cast<bool>(call); }
    bool operator==(const Handler& o) const {
        return target == o.target && method == o.method && freeFn == o.freeFn;
    }

  private:
    template <auto Method>
    struct MethodKey {
        static constexpr char key = 0;
    };

    const void* target = nullptr;
    const void* method = nullptr;
    FreeFunction freeFn = nullptr;
    std::function<void(Args...)> call;
};

template <class... Args>
class EventList {
  public:
    using HandlerType = Handler<Args...>;

    void Add(HandlerType h) {
        if (!h) return;
        std::shared_ptr<List> next = Copy();
        next->push_back(std::move(h));
        handlers = std::move(next);
    }
    // Removes the last handler equal to `h`, if any.
    void Remove(const HandlerType& h) {
        if (!handlers) return;
        for (auto it = handlers->rbegin(); it != handlers->rend(); ++it)
            if (*it == h) {
                const auto at = std::next(it).base() - handlers->begin();
                std::shared_ptr<List> next = Copy();
                next->erase(next->begin() + at);
                handlers = std::move(next);
                return;
            }
    }
    EventList& operator+=(HandlerType h) {
        Add(std::move(h));
        return *this;
    }
    EventList& operator-=(const HandlerType& h) {
        Remove(h);
        return *this;
    }

    bool HasHandlers() const { return handlers && !handlers->empty(); }
    size_t Count() const { return handlers ? handlers->size() : 0; }
    bool Contains(const HandlerType& h) const {
        return handlers && std::find(handlers->begin(), handlers->end(), h) != handlers->end();
    }
    void Clear() { handlers.reset(); }

    // Calls every handler in order; an event without handlers is not raised.
    void Raise(Args... a) const {
        if (!HasHandlers()) return;
        // The list is never changed in place (Add and Remove make a new one), so holding the
        // current one is the snapshot: raising copies no handler, however often it happens.
        const std::shared_ptr<const List> snapshot = handlers;
        for (const HandlerType& h : *snapshot) h(a...);
    }

  private:
    using List = std::vector<HandlerType>;
    std::shared_ptr<List> Copy() const {
        return handlers ? std::make_shared<List>(*handlers) : std::make_shared<List>();
    }

    std::shared_ptr<List> handlers;
};
