#pragma once
// The settings store: the settings record as one JSON document in the single row of the
// SQLite file zizodu.db beside config.json, made once from the legacy config.json or from
// the defaults, guarded against a legacy file changed after that, read with its revision
// and written back. Every access runs under the settings lock (ayarlar/lock.hpp). This
// header gathers the store's parts, one header for each of its sources.
#include "ayarlar/ayar_degisikligi.hpp"
#include "ayarlar/config_path.hpp"
#include "ayarlar/lock.hpp"
#include "ayarlar/records.hpp"
#include "ayarlar/settings_db.hpp"
#include "ayarlar/settings_io.hpp"
#include "ayarlar/settings_locked.hpp"
#include "ayarlar/settings_store.hpp"
#include "ayarlar/sqlite.hpp"
#include "ayarlar/update_settings.hpp"
