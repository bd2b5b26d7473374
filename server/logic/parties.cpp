// Parties of two: invite, join, leave, and the end of a party when a partner leaves the world.
#include "server/logic/parties.h"

#include <string>

#include "server/connections/send_primitives.h"
#include "server/world/slot_accessors.h"
#include "server/world/world.h"

namespace {

// Levels further apart than this cannot share a party.
constexpr int PartyLevelGap = 5;

void PartyText(int slot, const std::string& text) {
    SendSlotText(slot, text, ColorLightMagenta);
}

// Resets one side only, so ending a link takes a call for each partner. PartnerSlot 0 means no
// link, because slots count from 1.
void ClearParty(AccountRecord& account) {
    account.PartnerSlot = 0;
    account.InviteSent = 0;
    account.Partnered = 0;
}

}  // namespace

// An invitation links both accounts through PartnerSlot but sets InviteSent on the sender alone.
// Partnered stays 0 on both sides until HandleJoinParty confirms, so a pending invitation and a
// standing party differ only in that flag.
void HandleParty(int slot, NameField name) {
    // A request without a name gives 0, which passes the self test below and ends in the "not
    // online" answer.
    const int target = name ? FindPlayerByNamePrefix(*name) : 0;
    if (target == slot) {
        return;
    }
    AccountRecord& sender = Accounts[slot];
    if (sender.Partnered == 1) {
        PartyText(slot, "You are already in a party!");
        return;
    }
    if (target == 0) {
        SendSlotText(slot, "Player is not online.", ColorBrightWhite);
        return;
    }
    if (GetCharAccess(slot) >= AccessGameMaster) {
        SendSlotText(slot, "You can't join a party, you are an admin!", ColorLightBlue);
        return;
    }
    if (GetCharAccess(target) >= AccessGameMaster) {
        SendSlotText(slot, "Admins cannot join parties!", ColorLightBlue);
        return;
    }
    const int level = GetCharLevel(slot);
    const int targetLevel = GetCharLevel(target);
    // The gap counts in both directions: levels 10 and 15 may party, 10 and 16 may not, whichever
    // of the two asks.
    if (level + PartyLevelGap < targetLevel || targetLevel < level - PartyLevelGap) {
        PartyText(slot, "There is more then a 5 level gap between you two, party failed.");
        return;
    }
    AccountRecord& invited = Accounts[target];
    // Only a standing party blocks the invitation. A pending one does not, and its PartnerSlot is
    // overwritten below.
    if (invited.Partnered != 0) {
        PartyText(slot, "Player is already in a party!");
        return;
    }
    PartyText(slot, "Party request has been sent to " + GetCharName(target) + ".");
    PartyText(target, GetCharName(slot) +
                          " wants you to join their party.  Type /join to join, or /leave to "
                          "decline.");
    // Marks which side asked, so that HandleJoinParty can refuse an inviter who tries to accept
    // their own request.
    sender.InviteSent = 1;
    sender.PartnerSlot = target;
    invited.PartnerSlot = slot;
}

void HandleJoinParty(int slot) {
    AccountRecord& joiner = Accounts[slot];
    const int partner = joiner.PartnerSlot;
    if (partner < 1) {
        PartyText(slot, "You have not been invited into a party!");
        return;
    }
    if (joiner.InviteSent != 0) {
        PartyText(slot, "You have not been invited to join a party!");
        return;
    }
    // The link must still point back. If slot 2 invites 3 and then 4, slot 2 now names 4, so a
    // join from 3 fails here. Contains comes first because it guards the index.
    if (!Accounts.Contains(partner) || Accounts[partner].PartnerSlot != slot) {
        PartyText(slot, "Party failed.");
        return;
    }
    PartyText(slot, "You have joined " + GetCharName(partner) + "'s party!");
    PartyText(partner, GetCharName(slot) + " has joined your party!");
    joiner.Partnered = 1;
    Accounts[partner].Partnered = 1;
}

// Serves both leaving a party and declining an invitation; the Partnered flag chooses the wording,
// and both accounts are cleared either way.
void HandleLeaveParty(int slot) {
    AccountRecord& leaver = Accounts[slot];
    const int partner = leaver.PartnerSlot;
    if (partner < 1) {
        PartyText(slot, "You are not in a party!");
        return;
    }
    // Read before ClearParty resets the flag, since both texts below depend on it.
    const bool inParty = leaver.Partnered == 1;
    PartyText(slot, inParty ? "You have left the party." : "Declined party request.");
    if (Accounts.Contains(partner)) {
        PartyText(partner, GetCharName(slot) +
                               (inParty ? " has left the party." : " declined your request."));
        ClearParty(Accounts[partner]);
    }
    ClearParty(leaver);
}

void EndPartyOnExit(int slot) {
    AccountRecord& account = Accounts[slot];
    const int partner = account.PartnerSlot;
    // Only a partner in a standing party gets a text; pending invitations are cleared silently by
    // the loop below.
    if (account.Partnered == 1 && Accounts.Contains(partner)) {
        ClearParty(Accounts[partner]);
        PartyText(partner, GetCharName(slot) + " has left " + ProductName + ", disbanning party.");
    }
    // The slot's next occupant is someone else: whoever still names it, as a partner or by an
    // invitation either way, is set free, so that no later party text reaches the newcomer.
    for (int other = 1; other <= SlotCount; ++other) {
        if (Accounts[other].PartnerSlot == slot) {
            ClearParty(Accounts[other]);
        }
    }
    ClearParty(account);
}
