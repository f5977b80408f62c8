#pragma once
#include <functional>
#include <map>
#include <string>

namespace host {

struct Server;

// A trigger handler: reads its keys from the current trigger record of its pass, leaves its
// message there, returns true on success.
using TriggerHandler = std::function<bool(Server&)>;

// The handlers built so far, by their routine names ("stkbrd_Process", "gsmbrd_Process").
// The dispatch tables name routines; a line whose routine is not registered does not match.
class HandlerRegistry {
public:
    void set(const std::string& routine, TriggerHandler handler) { handlers_[routine] = std::move(handler); }
    void remove(const std::string& routine) { handlers_.erase(routine); }
    const TriggerHandler* find(const std::string& routine) const {
        auto it = handlers_.find(routine);
        return it == handlers_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, TriggerHandler> handlers_;
};

// Registers every handler the server has; each subsystem folder adds its own call here.
void registerAllHandlers(HandlerRegistry& registry);

}  // namespace host
