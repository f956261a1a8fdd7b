// The book commands of the Run and Config menus.
#pragma once

namespace qf {

struct Context;

void EditWaypoints(Context& ctx);   // Run: Edit a Waypoint (F1)
void AddWaypoints(Context& ctx);    // Run: Add a Waypoint (F2)
void DeleteWaypoint(Context& ctx);  // Run: Delete a Waypoint (F3)
void ChooseBook(Context& ctx);      // Config: Data File

}  // namespace qf
