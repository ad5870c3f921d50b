#pragma once

// Turns every appointment file of the events folder ("events" in the home folder) that has a
// time into an inactive 'evnt' record of the registry, dated on the appointment's local day and
// named with its time of day and summary. Returns the files recognised; 0 without the folder.
int LookForVEvents();
