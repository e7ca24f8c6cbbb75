/*
 * Keeps handlers as entries of an id range and a notification code, and runs the one that matches
 * a message. The registration methods all reduce to such an entry, with a single id stored as a
 * range of one; OnCmdMsg passes messages on to Dispatch.
 */
#include "ui/cmd_target.h"

#include <utility>

void CCommandMap::OnCommand(UINT id, std::function<void()> handler)
{
    OnControl(CN_COMMAND, id, std::move(handler));
}

void CCommandMap::OnCommandRange(UINT first, UINT last, CommandHandler handler)
{
    OnControlRange(CN_COMMAND, first, last, std::move(handler));
}

void CCommandMap::OnControl(int code, UINT id, std::function<void()> handler)
{
    // The wrapper drops the id, which a handler for a single control does not need.
    m_entries.push_back({ id, id, code, [handler = std::move(handler)](UINT) { handler(); }, {} });
}

void CCommandMap::OnControlRange(int code, UINT first, UINT last, CommandHandler handler)
{
    m_entries.push_back({ first, last, code, std::move(handler), {} });
}

void CCommandMap::OnUpdate(UINT id, UpdateHandler handler)
{
    OnUpdateRange(id, id, std::move(handler));
}

void CCommandMap::OnUpdateRange(UINT first, UINT last, UpdateHandler handler)
{
    m_entries.push_back({ first, last, CN_UPDATE_COMMAND_UI, {}, std::move(handler) });
}

bool CCommandMap::Dispatch(UINT id, int code, void* extra, bool probe) const
{
    // The latest registration wins, so a subclass's handler takes the place of its base's.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        const CEntry& entry = *it;
        if (entry.code != code || id < entry.first || id > entry.last)
            continue;
        // An update handler needs a CCmdUI to work on. Without one the search ends here, and older
        // entries are not tried.
        if (code == CN_UPDATE_COMMAND_UI && !extra && !probe)
            return false;
        // A probe only asks whether a handler exists, so it returns before running it.
        if (probe)
            return true;
        if (code == CN_UPDATE_COMMAND_UI)
            entry.update(static_cast<CCmdUI*>(extra));
        else
            entry.command(id);
        return true;
    }
    return false;
}

bool CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, bool probe)
{
    return m_commands.Dispatch(id, code, extra, probe);
}
