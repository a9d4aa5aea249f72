#pragma once
// The original's controls carry an integer Tag (a sound-table number, a grid row being
// edited, ...). Ours keep it as the dynamic property "Tag", which .ui files can set too.
#include <QObject>
#include <QVariant>

inline int Tag(const QObject* o) { return o ? o->property("Tag").toInt() : 0; }
inline void SetTag(QObject* o, int tag) { if (o) o->setProperty("Tag", tag); }
