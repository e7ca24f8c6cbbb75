#pragma once
// Objects that handle commands by numeric id: a table of command handlers (by id and
// notification code) and update handlers, and the routing entry point `OnCmdMsg`.

#include "platform/types.h"
#include "ui/cmd_ui.h"

#include <functional>
#include <vector>

// Handlers of one object, registered once (usually in its constructor).
class CCommandMap {
public:
    using CommandHandler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CCmdUI* cmdUI)>;

    void OnCommand(UINT id, std::function<void()> handler);
    void OnCommandRange(UINT first, UINT last, CommandHandler handler);
    // A control's own notification `code` (BN_CLICKED is CN_COMMAND).
    void OnControl(int code, UINT id, std::function<void()> handler);
    void OnControlRange(int code, UINT first, UINT last, CommandHandler handler);
    void OnUpdate(UINT id, UpdateHandler handler);
    void OnUpdateRange(UINT first, UINT last, UpdateHandler handler);

    // Runs the handler of (id, code); with `probe` it only says whether there is one.
    // `extra` is the CCmdUI of an update request.
    bool Dispatch(UINT id, int code, void* extra, bool probe) const;

private:
    struct CEntry {
        UINT first;
        UINT last;
        int code;
        CommandHandler command;
        UpdateHandler update;
    };
    std::vector<CEntry> m_entries;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Routes a command (code CN_COMMAND or a control notification) or an update request
    // (CN_UPDATE_COMMAND_UI with the CCmdUI as `extra`). True when handled; with `probe`
    // nothing runs and the answer says whether a handler exists.
    virtual bool OnCmdMsg(UINT id, int code, void* extra, bool probe = false);

protected:
    CCommandMap m_commands;
};
