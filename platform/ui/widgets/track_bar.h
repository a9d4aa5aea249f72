#pragma once
// A track bar as the original's: Position between Min and Max, a vertical bar has its minimum
// at the top (the Up key moves towards it), and OnChange fires whenever the position really
// changes, by the user or by the program (including a change forced by a new Min or Max).
//
//   Position() / setPosition(p)   clamped to Min..Max
//   Min() / setMin(v), Max() / setMax(v)
//   Frequency() / setFrequency(n) tick spacing
//   setOrientation(o)             also QSlider's "orientation" property in .ui files
//   Tag() / setTag(int)
// Signal: OnChange().
#include <QSlider>

class TrackBar : public QSlider {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(int Frequency READ Frequency WRITE setFrequency)
public:
    explicit TrackBar(QWidget* parent = nullptr);

    int Position() const { return value(); }
    void setPosition(int p) { setValue(p); }
    int Min() const { return minimum(); }
    void setMin(int v) { setMinimum(v); }
    int Max() const { return maximum(); }
    void setMax(int v) { setMaximum(v); }
    int Frequency() const { return tickInterval(); }
    void setFrequency(int n) { setTickInterval(n); }
    void setOrientation(Qt::Orientation o);

    int Tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

signals:
    void OnChange();

protected:
    bool event(QEvent* e) override;

private:
    void syncDirection();
    int tag_ = 0;
};
