// The long-lived objects of one run, made by start-up and handed to every screen through the
// root. Nothing below the root makes its own.
#pragma once

class Api;
class Attention;
class DoorDrafts;
class Jobs;
class Navigator;
class PodQueue;
class Session;
struct Platform;
struct VelkSignals;
class VelkHelp;
class VelkLink;
class VelkPlaces;
class VelkRegistry;
class VelkUpdater;

struct AppContext {
    Platform &platform;
    Api &api;
    Session &session;
    Jobs &jobs;
    PodQueue &queue;
    DoorDrafts &drafts; // what the partner entered at a door, per order, until delivered
    VelkSignals &velk;
    Navigator &navigator;
    Attention &attention;       // the taskbar entry and desktop notifications, from another window
    VelkRegistry &velkRegistry; // the catalogue of the family of apps
    VelkLink &velkLink;         // sibling apps, incoming links, the shared profile
    VelkHelp &velkHelp;         // help topics, questions and support tickets
    VelkPlaces &velkPlaces;     // the placements around every page
    VelkUpdater &velkUpdater;   // the self-update and its count of updates
};
