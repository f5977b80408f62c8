#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct Server;

// A trigger handler: reads its keys from the current trigger record of its pass, leaves its
// message there, returns true on success.
using TriggerHandler = std::function<bool(Server&)>;

// A handler that lives for one trigger row (the BEES units): created for the row, asked to
// Process once, destroyed afterwards whether Process returned or threw.
class TriggerObject {
public:
    virtual ~TriggerObject() = default;
    virtual bool Process() = 0;
};
using TriggerObjectFactory = std::function<std::unique_ptr<TriggerObject>(Server&)>;

// A text a unit keeps for the dispatcher to read after its handler failed (crdrb_ReadError).
using UnitText = std::function<std::string(Server&)>;

// The handlers built so far: routines by their names ("stkbrd_Process", "gsmbrd_Process"),
// row objects by their class names ("TBEESItem"), unit texts by their names. The dispatch
// tables name them; a line whose routine or class is not registered does not match.
class HandlerRegistry {
public:
    void set(const std::string& routine, TriggerHandler handler) { handlers_[routine] = std::move(handler); }
    void remove(const std::string& routine) { handlers_.erase(routine); }
    const TriggerHandler* find(const std::string& routine) const {
        auto it = handlers_.find(routine);
        return it == handlers_.end() ? nullptr : &it->second;
    }

    void setObject(const std::string& className, TriggerObjectFactory factory) {
        objects_[className] = std::move(factory);
    }
    void removeObject(const std::string& className) { objects_.erase(className); }
    const TriggerObjectFactory* findObject(const std::string& className) const {
        auto it = objects_.find(className);
        return it == objects_.end() ? nullptr : &it->second;
    }

    void setText(const std::string& name, UnitText text) { texts_[name] = std::move(text); }
    const UnitText* findText(const std::string& name) const {
        auto it = texts_.find(name);
        return it == texts_.end() ? nullptr : &it->second;
    }

    // The names registered, in name order.
    std::vector<std::string> routineNames() const { return keys(handlers_); }
    std::vector<std::string> objectNames() const { return keys(objects_); }
    std::vector<std::string> textNames() const { return keys(texts_); }

private:
    template <typename Map>
    static std::vector<std::string> keys(const Map& map) {
        std::vector<std::string> names;
        for (const auto& entry : map) names.push_back(entry.first);
        return names;
    }

    std::map<std::string, TriggerHandler> handlers_;
    std::map<std::string, TriggerObjectFactory> objects_;
    std::map<std::string, UnitText> texts_;
};

// Fills a registry with handlers. The host knows no subsystem: the registration unit above the
// subsystems is handed to the Server through ServerSetup::registerHandlers.
using HandlerRegistration = std::function<void(HandlerRegistry&)>;

}  // namespace host
